#pragma once
// Scheduled tasks over the user's crontab: the task list window and the new-task wizard use it
// to run a session's shell script at set times. Each of our entries is the cron line preceded by
// a marker comment carrying the task's name, so that the list shows only ours and the user's
// other entries are kept untouched.
//
//   TCrontab Cron;                                  // the "crontab" program, or $QUILL_CRONTAB
//   Cron.AddTask("daily import", "30 2 * * *", "/home/me/jobs/daily.sh");
//   for (const TScheduledTask& Task : Cron.ListTasks()) ...
#include <string>
#include <vector>

namespace quill {

struct TScheduledTask {
    std::string Name;
    // Five cron fields ("30 2 * * 1-5") or a keyword such as "@daily".
    std::string Schedule;
    // The script the task runs.
    std::string ScriptFile;
};

class TCrontab {
public:
    // The marker line that precedes each of our entries: Marker + the task's name.
    static constexpr const char* Marker = "# quillmore task: ";

    // Command is the crontab program with any leading arguments; the default is the program
    // named by the environment variable QUILL_CRONTAB, else "crontab" on the PATH.
    TCrontab();
    explicit TCrontab(std::vector<std::string> Command);

    // Our tasks in crontab order. Raises EQuillError when the crontab cannot be read (a user
    // without a crontab has no tasks).
    std::vector<TScheduledTask> ListTasks();
    // Adds a task; raises EQuillError for an empty or multi-line name, a name already used, an
    // invalid schedule, or when the crontab cannot be written.
    void AddTask(const std::string& Name, const std::string& Schedule, const std::string& ScriptFile);
    // Removes the task of that name (case-sensitive); false when there is none.
    bool DeleteTask(const std::string& Name);
    // Runs the task's script now, waits for it and returns its exit status. Raises EQuillError
    // when there is no such task or the script cannot be started.
    int RunTask(const std::string& Name);

    // An empty text for a valid schedule, otherwise the message to show.
    static std::string CheckSchedule(const std::string& Schedule);
    // The crontab command text of a script: the path quoted for the shell, with "%" (a line
    // break to cron) escaped.
    static std::string CronCommand(const std::string& ScriptFile);

private:
    std::string ReadCrontab();
    void WriteCrontab(const std::string& Text);

    std::vector<std::string> FCommand;
};

} // namespace quill
