// The SQL window on a real Postgres server: a result fetched a page at a time from the server's
// stream, an edit of a keyed table posted as an UPDATE, a table without a primary key read-only,
// and Stop cancelling a statement on the server.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QAction>
#include <QPlainTextEdit>
#include <memory>

#include "db/UDBConnection.h"
#include "db/UDBLogon.h"
#include "db/UDBObjectFactory.h"
#include "platform/UNameValueList.h"
#include "tests/support/UPostgresTestServer.h"
#include "tests/support/UTestSupport.h"
#include "tests/ui/UUiTestSupport.h"
#include "ui/UFindComponent.h"
#include "ui/USqlForm.h"
#include "ui/USqlResultGrid.h"

using namespace quill;
using namespace quill::ui;
using quill::test::TestApp;
using quill::test::TPostgresTestServer;
using quill::test::WaitLong;
using ::testing::HasSubstr;

TEST(PostgresSqlFormTest, StreamsEditsKeyedRowsAndStopsOnTheServer)
{
    TestApp();
    test::TTempHome Home;
    const TPostgresTestServer& S = TPostgresTestServer::Shared();
    auto Factory = CreateDBObjectFactory("postgres");
    TNameValueList P;
    P.SetValue("dbtype", "postgres");
    P.SetValue("server", S.Host());
    P.SetValue("port", std::to_string(S.Port()));
    P.SetValue("database", S.Database());
    P.SetValue("username", S.User());
    P.SetValue("password", S.Password());
    ASSERT_TRUE(Factory->GetDBLogon().LogonByCmdParams(P));
    S.Exec("drop table if exists sw_keyed, sw_loose; create table sw_keyed (id int primary key, name text); "
           "insert into sw_keyed values (1, 'Ann'), (2, 'Bob'); create table sw_loose (a text); "
           "insert into sw_loose values ('x')");

    auto Form = std::make_unique<TSqlForm>();
    Form->setAttribute(Qt::WA_DeleteOnClose, false);
    Form->SetDBObjectFactory(Factory.get());
    Form->show();
    auto Run = [&Form](const QString& Sql) {
        bool Done = false;
        auto C = QObject::connect(Form.get(), &TSqlForm::RunFinished, [&Done] { Done = true; });
        Form->SetSql(Sql);
        Form->RunSql();
        const bool Ended = WaitLong([&Done] { return Done; });
        QObject::disconnect(C);
        return Ended;
    };

    // a page at a time from the server's stream
    ASSERT_TRUE(Run("select g from generate_series(1, 2500) g"));
    EXPECT_EQ(Form->Model().rowCount(), 1000);
    EXPECT_THAT(Form->StatusText().toStdString(), HasSubstr("2500 record(s)"));
    Form->Model().fetchMore({});
    ASSERT_TRUE(WaitLong([&Form] { return Form->Model().rowCount() == 2000; }));

    // a keyed table is edited by an UPDATE of its key
    ASSERT_TRUE(Run("select * from sw_keyed order by id"));
    ASSERT_TRUE(Form->Model().Editable());
    EXPECT_TRUE(Form->Model().setData(Form->Model().index(1, 1), "Bobby"));
    EXPECT_EQ(S.Query("select name from sw_keyed where id = 2"), "Bobby");
    // without a primary key nothing finds a row again: read-only, and saying why
    ASSERT_TRUE(Run("select * from sw_loose"));
    EXPECT_FALSE(Form->Model().Editable());
    EXPECT_THAT(Form->Model().ReadOnlyReason().toStdString(), HasSubstr("has no primary key"));

    // Stop cancels the statement on the server
    bool Done = false;
    QObject::connect(Form.get(), &TSqlForm::RunFinished, [&Done] { Done = true; });
    Form->SetSql("update sw_keyed set name = 'late' where id = 1 and pg_sleep(60) is not null");
    Form->RunSql();
    WaitLong([] { return false; }, 1);
    FindComponentOrRaise<QAction>(*Form, "actPause")->trigger();
    ASSERT_TRUE(WaitLong([&Done] { return Done; }, 10));
    EXPECT_THAT(Form->Info().toPlainText().toStdString(), HasSubstr("Stopped by the user."));
    EXPECT_EQ(S.Query("select name from sw_keyed where id = 1"), "Ann");
    Form.reset();
    Factory->GetDBLogon().Logoff();
}
