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

// The schedules the new-task wizard offers; Custom takes five cron fields or a keyword.
enum class TSchedulePreset { Daily, Weekdays, Hourly, Custom };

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
    // Raises EQuillError with the reason when the crontab cannot be read (cron not installed,
    // not allowed for this user); nothing is written.
    void CheckAvailable();
    // Adds a task that runs the script by its absolute path (cron starts in the home folder);
    // raises EQuillError for an empty or multi-line name, a name already used, an invalid
    // schedule, a script that is not a file, or when the crontab cannot be written. A failed
    // write leaves the crontab as it was.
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
    // The cron schedule of a preset: Daily "M H * * *", Weekdays "M H * * 1-5", Hourly
    // "M * * * *" (Hour unused); Custom is Custom trimmed. Hour and Minute are clamped to their
    // ranges.
    static std::string PresetSchedule(TSchedulePreset Preset, int Hour, int Minute, const std::string& Custom = "");
    // The schedule as the task list shows it: "Daily at 02:30", "Weekdays at 02:30", "Hourly at
    // minute 15" for the presets' forms; any other schedule as it stands.
    static std::string DescribeSchedule(const std::string& Schedule);
    // ScriptFile made absolute against the current folder and normalised.
    static std::string AbsoluteScript(const std::string& ScriptFile);

private:
    std::string ReadCrontab();
    void WriteCrontab(const std::string& Text);

    std::vector<std::string> FCommand;
};

} // namespace quill
