#pragma once

#include <juce_core/juce_core.h>

#include <functional>
#include <map>
#include <string>
#include <sys/types.h>
#include <vector>

// A program a test starts and owns: it runs in a process group of its own (so that a wrapper
// such as xvfb-run ends together with what it started), writes its output and errors into a
// log file, reads no input, and sees the test's environment with the given changes. Whatever
// still runs when the object goes is ended.
class ExternalProgram
{
public:
    using Environment = std::map<std::string, std::string>;

    ExternalProgram (const std::vector<std::string>& arguments, const Environment& changes, juce::File log);
    ~ExternalProgram();

    // Runs a program to its end: its exit code, or -1 when it could not start, was ended by a
    // signal or was still running after timeoutMs (it is then ended).
    static int run (const std::vector<std::string>& arguments, const Environment& changes, const juce::File& log,
                    int timeoutMs);

    bool started() const noexcept { return processId > 0; }
    bool isRunning();

    // The exit code once the program has ended by itself within timeoutMs, otherwise -1.
    int waitForExit (int timeoutMs);

    // Polls the log until the condition holds for its text, the program ends or timeoutMs pass.
    bool waitForLog (const std::function<bool (const juce::String&)>& condition, int timeoutMs);

    juce::String logText() const { return logFile.loadFileAsString(); }

    // Asks the whole process group to terminate and kills what is left after graceMs: the exit
    // code, or -1 when the program was ended by a signal.
    int stop (int graceMs = 5000);

private:
    juce::File logFile;
    pid_t processId = -1;
    int exitCode = -1;
};

// Runs arguments on an X display: the test's own when it has one, otherwise a private virtual
// one started for the program.
std::vector<std::string> onDisplay (std::vector<std::string> arguments);
