#include "App/Records/MainFrameMessageQueue.h"

CMainFrameMessageQueue::~CMainFrameMessageQueue()
{
    DrainMainFrameMessages();
}

void CMainFrameMessageQueue::PostMainFrameMessage(std::unique_ptr<MAIN_FRAME_MESSAGE> message)
{
    std::lock_guard guard(m_lock);
    m_messages.push_back(std::move(message));
}

bool CMainFrameMessageQueue::ProcessFirst(const std::function<void(MAIN_FRAME_MESSAGE&)>& handler)
{
    std::lock_guard guard(m_lock);
    if (m_dispatching || m_messages.empty())
        return false;
    m_dispatching = true;
    // The clean-up runs however the handler ends.
    struct Finish {
        CMainFrameMessageQueue& queue;
        ~Finish()
        {
            queue.m_dispatching = false;
            queue.m_messages.pop_front();
        }
    } finish{*this};
    handler(*m_messages.front());
    return true;
}

void CMainFrameMessageQueue::DrainMainFrameMessages()
{
    std::lock_guard guard(m_lock);
    // A record whose handler runs (a drain from inside it) is removed when the handler ends.
    const size_t keep = m_dispatching ? 1 : 0;
    while (m_messages.size() > keep)
        m_messages.erase(m_messages.begin() + static_cast<long>(keep));
}
