/*
 * Runs ImportMeasurements on a worker thread and brings its status or its exception back to the
 * caller. Entry alone writes them while the thread runs and TakeResult reads them after waiting,
 * so they need no lock.
 */
#include "ImportRunThread.h"

#include "framework/SyncObjects.h"

#include <utility>

CImportRunThread::CImportRunThread(const CORB600ImportRequest& request,
                                   std::shared_ptr<const CORB600Folder> pFolder,
                                   std::vector<int> arrRecords, IImportReporter& reporter)
    : m_request(request), m_pFolder(std::move(pFolder)), m_arrRecords(std::move(arrRecords)),
      m_reporter(reporter)
{
}

CImportRunThread::~CImportRunThread()
{
    WaitForEnd();
}

bool CImportRunThread::Start()
{
    m_thread.Attach(::CreateThread(nullptr, 0, &CImportRunThread::Entry, this, 0, nullptr));
    return static_cast<bool>(m_thread);
}

DWORD WINAPI CImportRunThread::Entry(LPVOID pParam)
{
    CImportRunThread& run = *static_cast<CImportRunThread*>(pParam);
    try {
        run.m_status =
            ImportMeasurements(run.m_request, *run.m_pFolder, run.m_arrRecords, run.m_reporter);
    } catch (...) {
        // An exception leaving a thread's entry function would end the whole process.
        run.m_pError = std::current_exception();
    }
    return 0;
}

void CImportRunThread::WaitForEnd() const
{
    if (!m_thread)
        return;
    AfxWaitTakingSentMessages(m_thread.Get(), INFINITE);
}

ZrExchangeStatus CImportRunThread::TakeResult()
{
    WaitForEnd();
    // The exchange empties m_pError, so the error is raised once; a second call would return
    // m_status, still at its initial value.
    if (m_pError)
        std::rethrow_exception(std::exchange(m_pError, nullptr));
    return m_status;
}
