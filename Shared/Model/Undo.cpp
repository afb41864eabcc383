// CUndoStack.
#include "Shared/Model/Undo.h"

#include <utility>

#include "Shared/Base/VeskException.h"

namespace {

// Marks the stack busy for as long as a command's Undo or Redo runs, exceptions included.
struct Running {
    explicit Running(bool& flag) : m_flag(flag) { m_flag = true; }
    ~Running() { m_flag = false; }
    Running(const Running&) = delete;
    Running& operator=(const Running&) = delete;
    bool& m_flag;
};

} // namespace

CUndoStack::~CUndoStack()
{
    Clear();
}

bool CUndoStack::Add(std::unique_ptr<CVeskCommand> command)
{
    if (command == nullptr || m_running)
        return false;
    const int size = GetCount();
    if (size > 0 && m_position >= 0 && m_position < size) {
        // The redo tail is gone for good, and with it a saved state inside it.
        if (m_savedPosition > m_position)
            m_savedPosition = -1;
        DeleteFrom(m_position);
    }
    if (!m_commands.empty() && m_commands.back()->TryMerge(command)) {
        // The newest command now holds a different change than it did when it was saved.
        if (m_savedPosition == GetCount())
            m_savedPosition = -1;
        return true;
    }
    m_commands.push_back(std::move(command));
    m_position = GetCount();
    TrimToLimit();
    return true;
}

bool CUndoStack::Undo()
{
    if (!CanUndo())
        return false;
    --m_position;
    VESK_CHECK_INTERNAL(m_position >= 0 && m_position < GetCount());
    const Running running(m_running);
    m_commands[static_cast<size_t>(m_position)]->Undo();
    return true;
}

bool CUndoStack::Redo()
{
    if (!CanRedo())
        return false;
    VESK_CHECK_INTERNAL(m_position >= 0 && m_position < GetCount());
    {
        const Running running(m_running);
        m_commands[static_cast<size_t>(m_position)]->Redo();
    }
    ++m_position;
    return true;
}

bool CUndoStack::CanUndo() const
{
    return !m_commands.empty() && m_position != 0;
}

bool CUndoStack::CanRedo() const
{
    return !m_commands.empty() && m_position != GetCount();
}

void CUndoStack::Clear()
{
    DeleteFrom(0);
    m_position = 0;
    m_savedPosition = 0;
}

void CUndoStack::TrimToLimit()
{
    VESK_CHECK_INTERNAL(m_limit > 0);
    while (GetCount() > m_limit) {
        m_commands.front().reset();
        m_commands.erase(m_commands.begin());
        --m_position;
        // The state before the dropped command cannot be reached any more.
        if (m_savedPosition >= 0)
            --m_savedPosition;
    }
    VESK_CHECK_INTERNAL(m_position >= 0 && m_position <= GetCount());
}

void CUndoStack::MarkSaved()
{
    m_savedPosition = m_position;
}

bool CUndoStack::IsAtSavedPosition() const
{
    return m_savedPosition >= 0 && m_savedPosition == m_position;
}

void CUndoStack::DeleteFrom(int first)
{
    for (size_t index = static_cast<size_t>(first); index < m_commands.size(); ++index)
        m_commands[index].reset();
    m_commands.resize(static_cast<size_t>(first));
}
