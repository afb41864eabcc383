// The main frame's queue of worker message records (MainFrameMessage.h), in posting order.
//
// Any thread may post; only the user-interface thread processes. The lock is held while a
// record's handler runs, so a poster waits until the handler returns; the same thread may
// post and process again from inside a handler (a modal loop), but a nested process call
// handles nothing, so records are handled one at a time and strictly in posting order.
#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <mutex>

#include "App/Records/MainFrameMessage.h"

class CMainFrameMessageQueue {
public:
    CMainFrameMessageQueue() = default;
    // Deletes every record still queued.
    ~CMainFrameMessageQueue();
    CMainFrameMessageQueue(const CMainFrameMessageQueue&) = delete;
    CMainFrameMessageQueue& operator=(const CMainFrameMessageQueue&) = delete;

    // Appends the record; the queue owns it from now on.
    void PostMainFrameMessage(std::unique_ptr<MAIN_FRAME_MESSAGE> message);

    // Runs the handler on the first record, which stays queued meanwhile, then removes and
    // deletes it, also when the handler throws (the exception passes on). False, with nothing
    // run, when the queue is empty or a handler is already running.
    bool ProcessFirst(const std::function<void(MAIN_FRAME_MESSAGE&)>& handler);

    // Deletes every queued record (but the one whose handler runs, when called from it).
    void DrainMainFrameMessages();

private:
    std::recursive_mutex m_lock;
    std::deque<std::unique_ptr<MAIN_FRAME_MESSAGE>> m_messages;
    bool m_dispatching = false;
};
