#pragma once

#include <csignal>
#include <sys/resource.h>

// Makes every regular-file write of this process beyond zero bytes fail, as a full disk would.
struct NoRoomForFiles
{
    NoRoomForFiles()
    {
        oldHandler = std::signal (SIGXFSZ, SIG_IGN);
        getrlimit (RLIMIT_FSIZE, &oldLimit);
        rlimit none = oldLimit;
        none.rlim_cur = 0;
        setrlimit (RLIMIT_FSIZE, &none);
    }

    ~NoRoomForFiles()
    {
        setrlimit (RLIMIT_FSIZE, &oldLimit);
        std::signal (SIGXFSZ, oldHandler);
    }

    rlimit oldLimit {};
    void (*oldHandler) (int) = nullptr;
};
