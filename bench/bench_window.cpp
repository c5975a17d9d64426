// The window's run of a session, measured: the session runs through the convert page's execute
// controller (worker thread, progress on the page) into a Sqlite table, as the wizard runs it.
//
//   bench_window <session-file> <database-file> [stop-after-ms]
//
// The session names its source and the table; the database is logged on as a Sqlite logon and
// the table (subject, predicate, object) is made when missing. Prints one line:
//   RESULT load_seconds=<start-up, logon, session loaded> seconds=<run> rows=<table rows>
//          max_gap_ms=<longest event-loop gap> ticks=<timer ticks>
// The session's loading reads its source (as the wizard's source page does before the run); the
// command line does the same inside its run, so load_seconds + seconds compares with it.
// With stop-after-ms, Stop is pressed that long after the start and the line adds
// stop_latency_ms=<Stop to idle buttons>.
// Runs on any Qt platform: QT_QPA_PLATFORM=offscreen, or a display (Xvfb).
#include <QApplication>
#include <QBoxLayout>
#include <QElapsedTimer>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <string>

#include "app/UApp.h"
#include "app/UQuillmore.h"
#include "db/UDBLogon.h"
#include "db/UDBObjectFactory.h"
#include "engine/UConvertSession.h"
#include "platform/USqlite.h"
#include "sessions/USessionObjectFactory.h"
#include "ui/UConvertSessionExecuteController.h"

using namespace quill;

namespace {

// The convert page's output controls.
std::unique_ptr<QWidget> MakePage()
{
    auto Page = std::make_unique<QWidget>();
    Page->setObjectName("BenchConvertPage");
    auto* Layout = new QVBoxLayout(Page.get());
    for (const char* Name : {"lblNotify", "lblPercent", "lblMessage"}) {
        auto* Label = new QLabel;
        Label->setObjectName(Name);
        Layout->addWidget(Label);
    }
    auto* Bar = new QProgressBar;
    Bar->setObjectName("pbConvert");
    Layout->addWidget(Bar);
    auto* Memo = new QPlainTextEdit;
    Memo->setObjectName("memOutput");
    Layout->addWidget(Memo);
    Page->resize(640, 400);
    return Page;
}

std::string TableOf(const std::string& SessionFile)
{
    FILE* F = std::fopen(SessionFile.c_str(), "r");
    if (F == nullptr)
        return "spo";
    char Line[4096];
    std::string Table = "spo";
    while (std::fgets(Line, sizeof Line, F) != nullptr) {
        std::string L = Line;
        if (L.rfind("DestTable=", 0) == 0) {
            Table = L.substr(10);
            while (!Table.empty() && (Table.back() == '\n' || Table.back() == '\r'))
                Table.pop_back();
        }
    }
    std::fclose(F);
    return Table;
}

int Run(int Argc, char** Argv)
{
    if (Argc < 3) {
        std::fprintf(stderr, "usage: bench_window <session-file> <database-file> [stop-after-ms]\n");
        return 2;
    }
    const std::string SessionFile = Argv[1];
    const std::string Db = Argv[2];
    const int StopAfterMs = Argc > 3 ? std::atoi(Argv[3]) : 0;
    QElapsedTimer Started;
    Started.start();
    const std::string Table = TableOf(SessionFile);
    {
        TSqliteDatabase Database;
        Database.Open(Db);
        Database.Exec("create table if not exists \"" + Table + "\" (subject text, predicate text, object text)");
    }

    QApplication App(Argc, Argv);
    TApp::SetProcessArguments({"quillmore"});
    TQuillmore& Quill = TQuillmore::GetInstance();
    TDBObjectFactory* Factory = Quill.UseDestDBKind("Sqlite");
    const std::string Logon = SessionFile + ".logon";
    {
        FILE* F = std::fopen(Logon.c_str(), "w");
        std::fprintf(F, "[TargetDB]\nDBType=Sqlite\nDatabase=%s\n", Db.c_str());
        std::fclose(F);
    }
    Factory->GetDBLogon().LogonByIni(Logon, "TargetDB");
    std::remove(Logon.c_str());
    std::unique_ptr<TConvertSession> Session = Quill.SessionObjectFactory()->LoadSession(SessionFile);

    std::unique_ptr<QWidget> Page = MakePage();
    ui::TConvertSessionExecuteController Controller;
    Controller.SetSession(Session.get());
    Controller.BindPage(*Page);
    Page->show();
    const double LoadSeconds = static_cast<double>(Started.nsecsElapsed()) / 1e9;

    // A timer every 5 ms: the longest time between two of its ticks, less its interval, is the
    // longest time the event loop could not attend to the window.
    QElapsedTimer Clock;
    qint64 Last = -1, MaxGap = 0, Ticks = 0;
    QTimer Probe;
    Probe.setInterval(5);
    QObject::connect(&Probe, &QTimer::timeout, [&] {
        const qint64 Now = Clock.nsecsElapsed();
        if (Last >= 0)
            MaxGap = std::max(MaxGap, Now - Last);
        Last = Now;
        ++Ticks;
    });
    if (StopAfterMs > 0)
        QTimer::singleShot(StopAfterMs, Page.get(), [&] { Controller.Stop(); });
    QTimer::singleShot(0, Page.get(), [&] {
        Clock.start();
        Probe.start();
        Controller.Run();
        Probe.stop();
        const double Seconds = static_cast<double>(Clock.nsecsElapsed()) / 1e9;
        TSqliteDatabase Database;
        Database.Open(Db, true);
        const std::string Rows = Database.QueryValue("select count(*) from \"" + Table + "\"", "0");
        std::printf("RESULT load_seconds=%.3f seconds=%.3f rows=%s max_gap_ms=%.1f ticks=%lld", LoadSeconds, Seconds,
                    Rows.c_str(), std::max<double>(0, static_cast<double>(MaxGap) / 1e6 - 5.0),
                    static_cast<long long>(Ticks));
        if (StopAfterMs > 0)
            std::printf(" stop_latency_ms=%.1f", Controller.LastStopLatencyMs());
        std::printf("\n");
        QApplication::quit();
    });
    QApplication::exec();
    Session.reset();
    TQuillmore::FreeInstance();
    return 0;
}

} // namespace

int main(int Argc, char** Argv)
{
    try {
        return Run(Argc, Argv);
    } catch (const std::exception& E) {
        std::fprintf(stderr, "bench_window: %s\n", E.what());
        return 1;
    }
}
