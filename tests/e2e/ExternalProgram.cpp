/*
 * Starts a child with posix_spawnp and follows it to its end with waitpid and signals to its
 * process group. A positive processId means a child not yet reaped; it stays at -1 when the spawn
 * fails. isRunning() does more than ask: on finding the child ended it stores exitCode and resets
 * processId, and the waiting methods and stop() poll it for that. Nothing here locks, so an object
 * belongs to one thread at a time.
 */
#include "tests/e2e/ExternalProgram.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace
{
// A changed name replaces the inherited entry instead of standing beside it: with HOME=/root
// inherited and HOME set to /tmp/t in changes, the child gets the single entry HOME=/tmp/t.
std::vector<std::string> environmentWith (const ExternalProgram::Environment& changes)
{
    std::vector<std::string> entries;
    for (char** entry = environ; *entry != nullptr; ++entry)
    {
        const std::string text (*entry);
        if (changes.count (text.substr (0, text.find ('='))) == 0)
            entries.push_back (text);
    }
    for (const auto& [name, value] : changes)
        entries.push_back (name + "=" + value);
    return entries;
}

// The pointers lead into the strings, so the vector must stay alive and unchanged while they are
// used; the null at the end marks where the list stops.
std::vector<char*> pointersTo (std::vector<std::string>& strings)
{
    std::vector<char*> pointers;
    for (auto& s : strings)
        pointers.push_back (s.data());
    pointers.push_back (nullptr);
    return pointers;
}
}

ExternalProgram::ExternalProgram (const std::vector<std::string>& arguments, const Environment& changes, juce::File log)
    : logFile (std::move (log))
{
    auto argumentStrings = arguments;
    auto environmentStrings = environmentWith (changes);
    auto argv = pointersTo (argumentStrings);
    auto envp = pointersTo (environmentStrings);

    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init (&files);
    posix_spawn_file_actions_addopen (&files, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen (&files, 1, logFile.getFullPathName().toRawUTF8(), O_WRONLY | O_CREAT | O_TRUNC,
                                      0644);
    // File actions run in the order they were added, so descriptor 1 is already the log when 2
    // becomes a copy of it.
    posix_spawn_file_actions_adddup2 (&files, 1, 2);

    posix_spawnattr_t attributes;
    posix_spawnattr_init (&attributes);
    posix_spawnattr_setflags (&attributes, POSIX_SPAWN_SETPGROUP);
    // Group 0 means a new group numbered like the child's own process id, which is why kill
    // (-processId, ...) reaches the child and the descendants that stayed in its group.
    posix_spawnattr_setpgroup (&attributes, 0);

    pid_t pid = -1;
    if (posix_spawnp (&pid, argv[0], &files, &attributes, argv.data(), envp.data()) == 0)
        processId = pid;

    posix_spawnattr_destroy (&attributes);
    posix_spawn_file_actions_destroy (&files);
}

ExternalProgram::~ExternalProgram()
{
    stop();
}

int ExternalProgram::run (const std::vector<std::string>& arguments, const Environment& changes, const juce::File& log,
                          int timeoutMs)
{
    ExternalProgram program (arguments, changes, log);
    return program.waitForExit (timeoutMs);
}

bool ExternalProgram::isRunning()
{
    if (processId <= 0)
        return false;

    int status = 0;
    const pid_t result = waitpid (processId, &status, WNOHANG);
    if (result == 0)
        return true;

    exitCode = result == processId && WIFEXITED (status) ? WEXITSTATUS (status) : -1;
    // The group may outlive its leader (a display server a wrapper left behind): end it too.
    kill (-processId, SIGKILL);
    processId = -1;
    return false;
}

int ExternalProgram::waitForExit (int timeoutMs)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;
    while (isRunning())
    {
        if (juce::Time::getMillisecondCounter() > end)
        {
            stop();
            return -1;
        }
        juce::Thread::sleep (20);
    }
    return exitCode;
}

bool ExternalProgram::waitForLog (const std::function<bool (const juce::String&)>& condition, int timeoutMs)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;
    for (;;)
    {
        // Asked before the log is read, so that output written just before the program ended is
        // still put to the condition.
        const bool running = isRunning();
        if (condition (logText()))
            return true;
        if (! running || juce::Time::getMillisecondCounter() > end)
            return false;
        juce::Thread::sleep (50);
    }
}

int ExternalProgram::stop (int graceMs)
{
    if (processId <= 0)
        return exitCode;

    kill (-processId, SIGTERM);
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) graceMs;
    while (isRunning() && juce::Time::getMillisecondCounter() < end)
        juce::Thread::sleep (20);

    // isRunning() resets processId once it has reaped the child, so a positive value here means
    // that the grace time ran out.
    if (processId > 0)
    {
        kill (-processId, SIGKILL);
        waitpid (processId, nullptr, 0);
        processId = -1;
        exitCode = -1;
    }
    return exitCode;
}

std::vector<std::string> onDisplay (std::vector<std::string> arguments)
{
    const char* display = std::getenv ("DISPLAY");
    if (display != nullptr && *display != 0)
        return arguments;

    arguments.insert (arguments.begin(), ZOLQJR_PRIVATE_DISPLAY);
    return arguments;
}
