/*
 * Runs a derived class's Run on its own std::thread and shares a mutex, made anew by each Start,
 * between that thread and its owner. Stop lowers the running flag under the mutex, joins, then
 * drops the mutex, so Wait and Release do nothing between runs.
 */
#include "audio/Thread.h"

#include <chrono>
#include <system_error>

Thread::Thread() : m_bRunning(0) {}

Thread::~Thread() { Stop(); }

uint32_t Thread::Run() { return 0; }

uint32_t Thread::ThreadProc(Thread* object) { return object->Run(); }

bool Thread::Start() {
    // A second Start first joins the old thread, so each object runs at most one thread at a time.
    if (m_hThread) Stop();
    m_bRunning = 1;
    m_hSemaphore = std::make_unique<std::mutex>();
    try {
        m_hThread = std::make_unique<std::thread>(&Thread::ThreadProc, this);
    } catch (const std::system_error&) {
        m_bRunning = 0;
        return false;
    }
    return true;
}

void Thread::Stop() {
    if (m_hThread) {
        WaitSemaphore();
        m_bRunning = 0;
        ReleaseSemaphore();
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        m_hThread->join();
        m_hThread.reset();
    }
    m_hSemaphore.reset();
}

void Thread::WaitSemaphore() {
    if (m_hSemaphore) m_hSemaphore->lock();
}

void Thread::ReleaseSemaphore() {
    if (m_hSemaphore) m_hSemaphore->unlock();
}
