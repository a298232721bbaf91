// CHandOverTurn: tools of one user that import at the same time hand over
// through the same fixed names (HandOverNames.h): files in the temporary
// folder and a mapping of the session. Each takes its turn, a named mutex of
// the session, before it makes the first file of a measurement, and gives it
// back once the last is gone; the other waits meanwhile, for a bounded time.
#pragma once

#include "framework/AfxString.h"
#include "framework/SyncObjects.h"

#include <windows.h>

#include <functional>
#include <memory>

// How long a measurement waits for its turn, and what ends the wait early.
struct CHandOverWait {
    // Another tool's hand-over of a large measurement with its raw signal
    // fits well within it; one past it is stuck, and the user should know.
    static constexpr DWORD kDefaultLimitMs = 120000;
    DWORD dwLimitMs = kDefaultLimitMs;
    std::function<bool()> stopRequested; // none: only the limit ends it
};

enum class ORB600Turn {
    Taken,       // ours until Release()
    Busy,        // another tool held it for the whole wait
    Stopped,     // the run was asked to stop meanwhile
    Unavailable, // the mutex could not be made or waited for
};

class CHandOverTurn {
public:
    CHandOverTurn() = default;
    ~CHandOverTurn() { Release(); }
    CHandOverTurn(const CHandOverTurn&) = delete;
    CHandOverTurn& operator=(const CHandOverTurn&) = delete;

    // The turn of the current temporary folder. A tool that ended without
    // giving it back leaves it to the next. Messages sent to the thread's
    // windows are handled meanwhile, as while the host answers a command:
    // the host may close the dialog, which asks the run to stop.
    ORB600Turn Take(const CHandOverWait& wait);
    void Release();

    // The mapping's name is the session's: so is the turn, also for tools
    // with temporary folders of their own.
    static constexpr char kLockName[] = "Local\\QAORB600HandOverTurn";

private:
    std::unique_ptr<CMutex> m_pMutex;
    bool m_bTaken = false;
};
