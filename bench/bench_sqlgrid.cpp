// The SQL window's result grid over a large Sqlite table: "select * from" a table of BENCH_ROWS
// rows (default 1,000,000). It measures the time until the first rows show, the memory of the
// process once they show, and the time to scroll to the last row (every page fetched as the
// view asks for it), each printed as a line "RESULT|<bench>|<measure>|<value>|<unit>|<target>"
// for bench/run.sh.
//
//   bench_sqlgrid <work-folder>
#include <QApplication>
#include <QElapsedTimer>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "bench/UBenchSupport.h"
#include "db/UDBConnection.h"
#include "db/UDBObjectFactory.h"
#include "ui/USqlForm.h"
#include "ui/USqlResultGrid.h"

using namespace quill;

namespace {

// Resident memory of this process in MiB.
double ResidentMiB()
{
    // Linux only: the kernel reports VmRSS in kB, so "VmRSS:   51200 kB" becomes stod("   51200
    // kB") = 51200, since stod skips the leading spaces and stops at " kB", and 51200 / 1024 gives
    // 50 MiB.
    std::ifstream Status("/proc/self/status");
    std::string Line;
    while (std::getline(Status, Line))
        if (Line.rfind("VmRSS:", 0) == 0)
            return std::stod(Line.substr(6)) / 1024.0;
    // Gives 0 when the status file cannot be read or has no VmRSS line.
    return 0;
}

// Pumps the Qt event loop in slices of at most 5 ms until Done returns true, and gives up with
// false after 600000 ms (ten minutes).
bool WaitUntil(const std::function<bool()>& Done)
{
    QElapsedTimer Clock;
    Clock.start();
    while (!Done()) {
        if (Clock.elapsed() > 600000)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

} // namespace

int main(int Argc, char** Argv)
{
    if (Argc < 2) {
        std::fprintf(stderr, "usage: bench_sqlgrid <work-folder>\n");
        return 2;
    }
    // The last argument 0 keeps any QT_QPA_PLATFORM already set; offscreen lets the form show
    // without a display.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    const long long Rows = std::getenv("BENCH_ROWS") ? std::atoll(std::getenv("BENCH_ROWS")) : 1000000;
    std::filesystem::create_directories(Argv[1]);
    const std::string File = std::string(Argv[1]) + "/grid.db";
    // The file is removed first so that "create table" does not meet a table already in the
    // folder's database.
    std::filesystem::remove(File);

    auto Factory = CreateDBObjectFactory("Sqlite");
    TDBConnection& Conn = Factory->GetConnection();
    Conn.SetDatabase(File);
    Conn.Open();
    Conn.ExecSQL("create table big (id integer primary key, name varchar(40), amount real, born date, note text)");
    // A recursive CTE makes x run from 1 to Rows in one statement, and the dates cycle through
    // 9000 days from 2000-01-01.
    Conn.ExecSQL("insert into big with recursive c(x) as (select 1 union all select x + 1 from c limit " +
                 std::to_string(Rows) +
                 ") select x, 'name ' || x, x * 1.5, date('2000-01-01', '+' || (x % 9000) || ' days'), "
                 "'a note of some length for row ' || x from c");

    // QApplication keeps a reference to argc, so this local must outlive App; the value 1 passes
    // only the program name.
    int QtArgc = 1;
    QApplication App(QtArgc, Argv);
    // The baseline comes after the table is filled and Qt is up, so each growth figure counts the
    // form and its model.
    const double Before = ResidentMiB();
    ui::TSqlForm Form;
    // The form lives on the stack, so close() at the end must not delete it.
    Form.setAttribute(Qt::WA_DeleteOnClose, false);
    Form.SetDBObjectFactory(Factory.get());
    Form.resize(1000, 700);
    Form.show();
    Form.SetSql("select * from big");
    bool Finished = false;
    // The signal is connected before RunSql so that a quick finish is not missed.
    QObject::connect(&Form, &ui::TSqlForm::RunFinished, [&Finished] { Finished = true; });

    const double First = bench::Seconds([&] {
        Form.RunSql();
        WaitUntil([&] { return Finished && Form.Model().rowCount() > 0; });
    });
    // Pending paint and layout events run first, so memory is measured with the first rows on
    // screen.
    QCoreApplication::processEvents();
    const double AfterFirst = ResidentMiB();

    ui::TSqlResultModel& Model = Form.Model();
    const double Scroll = bench::Seconds([&] {
        // Pages are fetched until the model reports its end, with events processed between pages
        // so the view keeps up.
        while (!Model.AtEnd()) {
            if (Model.canFetchMore({}))
                Model.fetchMore({});
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        }
        Form.Grid().scrollToBottom();
        QCoreApplication::processEvents();
    });
    const double AtEnd = ResidentMiB();
    const long long Shown = Model.rowCount();

    std::printf("RESULT|bench_sqlgrid|select * of %lld rows: time to first rows|%.3f|s|< 1\n", Rows, First);
    std::printf("RESULT|bench_sqlgrid|memory after the first page (growth)|%.1f|MiB|< 50\n", AfterFirst - Before);
    std::printf("RESULT|bench_sqlgrid|scroll to the last row|%.2f|s|\n", Scroll);
    std::printf("RESULT|bench_sqlgrid|memory with every row fetched (growth)|%.1f|MiB|\n", AtEnd - Before);
    std::printf("RESULT|bench_sqlgrid|rows in the grid|%lld|rows|%lld\n", Shown, Rows);
    Form.close();
    Conn.Close();
    std::filesystem::remove(File);
    // The exit status is 1 when the grid did not end up holding every row of the table.
    return Shown == Rows ? 0 : 1;
}
