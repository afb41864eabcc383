/*
 * Drives CUndoStack through adding, undoing, redoing, merging, clearing and saving, and checks how
 * CVeskCommand::TryExecute reports failures. The commands put on the stack are TestCommand objects
 * that write a word into a shared CommandLog for what is done to them, so a test can compare the
 * exact order of calls and deletions as one line of text. A command writes to the log even from
 * its destructor, so the log must outlive the commands: every test declares it before the stack.
 * Tests keep a raw pointer to a command the stack already owns to switch its behaviour later,
 * which works only while the stack holds that command.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "Shared/Base/ErrorTextStore.h"
#include "Shared/Model/Undo.h"
#include "Shared/Model/VeskCommand.h"
#include "Shared/Base/VeskException.h"
#include "Shared/Xml/XmlDomError.h"
#include "Shared/Xml/XmlTestSupport.h"

namespace {

// What the test commands did, one word each: "do3", "undo3", "redo3", "~3" (deleted).
struct CommandLog {
    std::vector<std::string> words;
    // Commands constructed and not yet destroyed. Take leaves it alone, so it shows ownership over
    // a whole test.
    int alive = 0;

    // Joins the words with single blanks and empties the list, so a check sees only what has
    // happened since the previous Take. Setup steps are often followed by a bare Take to drop
    // their words.
    std::string Take()
    {
        std::string text;
        for (const std::string& word : words)
            text += (text.empty() ? "" : " ") + word;
        words.clear();
        return text;
    }
};

// The hooks and flags below are public and all off at first, so a plain TestCommand succeeds at
// everything and refuses merges.
class TestCommand : public CVeskCommand {
public:
    TestCommand(int number, CommandLog* log) : m_number(number), m_log(log) { ++m_log->alive; }
    // The body runs before the members are destroyed, so a command that holds a merged one logs
    // itself first: "~1 ~4" when command 1 owns command 4.
    ~TestCommand() override
    {
        --m_log->alive;
        Write("~");
    }

    void Execute() override
    {
        // The word goes in before the hook runs, so an Execute that throws still leaves its "do"
        // in the log.
        Write("do");
        if (executeFailure)
            executeFailure();
    }
    void Undo() override
    {
        Write("undo");
        // The hook runs before the throw, while the stack is still in the middle of its own Undo
        // call.
        if (whileRunning)
            whileRunning();
        if (undoThrows)
            throw CVeskException("undo failed");
    }
    void Redo() override
    {
        Write("redo");
        if (whileRunning)
            whileRunning();
        if (redoThrows)
            throw CVeskException("redo failed");
    }
    bool CanExecute() override { return true; }
    // Returning true tells the stack that the newer command is absorbed. Without keepsMerged the
    // pointer is left with the caller, which then deletes the command; with it the command moves
    // into m_merged and lives as long as this one. The logged number is that of the older command,
    // which does the merging.
    bool TryMerge(std::unique_ptr<CVeskCommand>& newer) override
    {
        if (merges)
            Write("merge");
        if (merges && keepsMerged)
            m_merged = std::move(newer);
        return merges;
    }

    std::function<void()> executeFailure;
    std::function<void()> whileRunning;  // called inside Undo and Redo
    bool undoThrows = false;
    bool redoThrows = false;
    bool merges = false;
    bool keepsMerged = false;

private:
    // The number becomes a std::string first, so the plus joins text: "undo" and 3 give "undo3".
    void Write(const char* what) { m_log->words.push_back(what + std::to_string(m_number)); }

    int m_number;
    CommandLog* m_log;
    std::unique_ptr<CVeskCommand> m_merged;
};

// Adds commands numbered from `first` to `last`, executed.
void AddCommands(CUndoStack& stack, CommandLog& log, int first, int last)
{
    // Both ends are included: 4 and 5 add two commands, and equal ends add one.
    for (int number = first; number <= last; ++number) {
        auto command = std::make_unique<TestCommand>(number, &log);
        EXPECT_TRUE(command->TryExecute());
        EXPECT_TRUE(stack.Add(std::move(command)));
    }
    // Drops the "do" words, and also the words of commands the stack deleted while adding, so the
    // caller starts with an empty log.
    log.Take();
}

}  // namespace

TEST(UndoStack, NewAndClearedStacksHaveNothingToDo)
{
    CommandLog log;
    CUndoStack stack;
    EXPECT_FALSE(stack.CanUndo());
    EXPECT_FALSE(stack.CanRedo());
    EXPECT_FALSE(stack.Undo());
    EXPECT_FALSE(stack.Redo());
    EXPECT_EQ(stack.GetLimit(), 256);

    AddCommands(stack, log, 1, 3);
    stack.Undo();
    // Removes "undo3", so that the next check sees the deletions alone.
    log.Take();
    // The position is 2 of 3 here. Clear must delete the undone command 3 as well as the two
    // before the position, oldest first.
    stack.Clear();
    EXPECT_EQ(log.Take(), "~1 ~2 ~3");
    EXPECT_FALSE(stack.Undo());
    EXPECT_FALSE(stack.CanRedo());
    EXPECT_EQ(stack.GetCount(), 0);
    EXPECT_EQ(stack.GetPosition(), 0);

    {
        // The inner scope destroys the stack while the log still lives, which shows that the
        // destructor deletes its commands in the same order as Clear.
        CUndoStack dying;
        AddCommands(dying, log, 4, 5);
    }
    EXPECT_EQ(log.Take(), "~4 ~5");
    EXPECT_EQ(log.alive, 0);
}

TEST(UndoStack, AddingAfterUndoDropsTheRedoTail)
{
    CommandLog log;
    CUndoStack stack;
    AddCommands(stack, log, 1, 3);
    EXPECT_TRUE(stack.Undo());
    EXPECT_TRUE(stack.Undo());
    EXPECT_EQ(log.Take(), "undo3 undo2");

    EXPECT_FALSE(stack.Add(nullptr));  // leaves the tail
    EXPECT_TRUE(stack.CanRedo());
    EXPECT_EQ(stack.GetCount(), 3);

    // The position is 1 of 3, so commands 2 and 3 form the redo tail and are deleted, leaving 1
    // and 4. Command 4 was never executed by the test and the log holds no "do4", so Add does not
    // run what it is given.
    EXPECT_TRUE(stack.Add(std::make_unique<TestCommand>(4, &log)));
    EXPECT_EQ(log.Take(), "~2 ~3");
    EXPECT_EQ(stack.GetCount(), 2);
    EXPECT_EQ(stack.GetPosition(), 2);
    EXPECT_FALSE(stack.CanRedo());
    // Undo returns false at position 0, which ends the loop.
    while (stack.Undo()) {
    }
    EXPECT_EQ(log.Take(), "undo4 undo1");
    EXPECT_FALSE(stack.CanUndo());
    EXPECT_TRUE(stack.CanRedo());
    while (stack.Redo()) {
    }
    EXPECT_EQ(log.Take(), "redo1 redo4");
    EXPECT_TRUE(stack.CanUndo());
    EXPECT_FALSE(stack.CanRedo());
}

TEST(UndoStack, KeepsTheNewest256Commands)
{
    CommandLog log;
    CUndoStack stack;
    AddCommands(stack, log, 1, 256);
    EXPECT_EQ(stack.GetCount(), 256);
    EXPECT_EQ(log.alive, 256);

    // One command over the limit: the oldest is deleted, and count and position both stay at 256.
    stack.Add(std::make_unique<TestCommand>(257, &log));
    EXPECT_EQ(log.Take(), "~1");
    EXPECT_EQ(stack.GetCount(), 256);
    EXPECT_EQ(stack.GetPosition(), 256);
    int undone = 0;
    while (stack.CanUndo()) {
        // ASSERT leaves the test at once; with EXPECT, a stack whose CanUndo stayed true while
        // Undo failed would loop forever.
        ASSERT_TRUE(stack.Undo());
        ++undone;
    }
    EXPECT_EQ(undone, 256);
    // Command 1 was pushed out, so the last step back is that of command 2.
    EXPECT_EQ(log.words.back(), "undo2");
    EXPECT_FALSE(stack.Undo());
}

TEST(UndoStack, MergedCommandsDoNotGrowTheStack)
{
    CommandLog log;
    CUndoStack stack;
    auto first = std::make_unique<TestCommand>(1, &log);
    // Taken before the move, as the unique_ptr is empty afterwards.
    TestCommand* merging = first.get();
    stack.Add(std::move(first));
    stack.Add(std::make_unique<TestCommand>(2, &log));
    EXPECT_EQ(stack.GetCount(), 2);  // the base never merges
    // Leaves command 1 as the newest done step and command 2 as the redo tail.
    stack.Undo();
    log.Take();

    merging->merges = true;
    stack.Add(std::make_unique<TestCommand>(3, &log));
    // The order matters: the redo tail goes first, then command 1 is offered the new command, and
    // the absorbed command 3 is deleted last because nobody kept it.
    EXPECT_EQ(log.Take(), "~2 merge1 ~3");
    EXPECT_EQ(stack.GetCount(), 1);
    EXPECT_EQ(stack.GetPosition(), 1);

    merging->keepsMerged = true;
    stack.Add(std::make_unique<TestCommand>(4, &log));
    EXPECT_EQ(log.Take(), "merge1");
    EXPECT_EQ(log.alive, 2);  // the merging command owns it now
    stack.Clear();
    EXPECT_EQ(log.Take(), "~1 ~4");
}

TEST(UndoStack, ThrowingUndoCountsAsUndoneThrowingRedoStaysUndone)
{
    CommandLog log;
    CUndoStack stack;
    auto command = std::make_unique<TestCommand>(1, &log);
    TestCommand* failing = command.get();
    stack.Add(std::move(command));
    // Command 2 lies on top, so the first Undo takes it back and the position is 1 when command 1
    // fails.
    AddCommands(stack, log, 2, 2);
    stack.Undo();
    failing->undoThrows = true;
    EXPECT_TRUE(Thrown([&] { stack.Undo(); }).has_value());
    // The position moves although Undo threw, so the failing step does not block the steps below
    // it.
    EXPECT_EQ(stack.GetPosition(), 0);
    EXPECT_TRUE(stack.CanRedo());
    log.Take();

    failing->redoThrows = true;
    EXPECT_TRUE(Thrown([&] { stack.Redo(); }).has_value());
    // A failed redo leaves the position at 0, so the same step can be tried again, as happens
    // next.
    EXPECT_EQ(stack.GetPosition(), 0);
    failing->redoThrows = false;
    EXPECT_TRUE(stack.Redo());
    // One word for the attempt that threw and one for the one that worked.
    EXPECT_EQ(log.Take(), "redo1 redo1");
}

// A pane that commits its edit while a step is being undone must not drop that step from under
// itself: the stack takes no command until the step has run.
TEST(UndoStack, NoCommandIsTakenWhileAStepIsUndoneOrRedone)
{
    CommandLog log;
    CUndoStack stack;
    auto command = std::make_unique<TestCommand>(1, &log);
    TestCommand* running = command.get();
    stack.Add(std::move(command));
    // Starts as the opposite of what is expected, and is set back before the redo, so a hook that
    // never ran would fail the test.
    bool taken = true;
    running->whileRunning = [&] { taken = stack.Add(std::make_unique<TestCommand>(2, &log)); };
    EXPECT_TRUE(stack.Undo());
    EXPECT_FALSE(taken);
    EXPECT_TRUE(stack.CanRedo());
    taken = true;
    EXPECT_TRUE(stack.Redo());
    EXPECT_FALSE(taken);
    EXPECT_EQ(stack.GetCount(), 1);
    // Each refused command is deleted right away, while the step that is running goes on.
    EXPECT_EQ(log.Take(), "undo1 ~2 redo1 ~2");
    // Once the step has run, commands are taken again.
    running->whileRunning = nullptr;
    EXPECT_TRUE(stack.Add(std::make_unique<TestCommand>(3, &log)));
    EXPECT_EQ(stack.GetCount(), 2);
}

// Each case runs its steps on a new stack and then asks whether the stack stands where it was last
// saved. A new or cleared stack counts as saved.
TEST(UndoStack, SavedPositionDecidesWhetherTheDocumentIsModified)
{
    struct Case {
        const char* name;
        std::function<void(CUndoStack&, CommandLog&)> steps;
        bool atSaved;
    };
    const auto undoAll = [](CUndoStack& stack) {
        while (stack.Undo()) {
        }
    };
    const std::vector<Case> cases{
        {"a new stack", [](CUndoStack&, CommandLog&) {}, true},
        {"one command", [](CUndoStack& s, CommandLog& l) { AddCommands(s, l, 1, 1); }, false},
        {"one command undone",
         [](CUndoStack& s, CommandLog& l) {
             AddCommands(s, l, 1, 1);
             s.Undo();
         },
         true},
        {"257 commands all undone",
         [&](CUndoStack& s, CommandLog& l) {
             // The first command is pushed out, so undoing the other 256 does not bring back the
             // empty start.
             AddCommands(s, l, 1, 257);
             undoAll(s);
         },
         false},
        {"saved after three, all undone",
         [&](CUndoStack& s, CommandLog& l) {
             AddCommands(s, l, 1, 3);
             s.MarkSaved();
             undoAll(s);
         },
         false},
        {"saved after three, undone and redone",
         [&](CUndoStack& s, CommandLog& l) {
             AddCommands(s, l, 1, 3);
             s.MarkSaved();
             undoAll(s);
             while (s.Redo()) {
             }
         },
         true},
        {"saved, one undone, another added, back to the same count",
         [](CUndoStack& s, CommandLog& l) {
             AddCommands(s, l, 1, 2);
             s.MarkSaved();
             s.Undo();
             // Count and position are 2 again as when saved, but command 3 has replaced command 2,
             // so comparing numbers alone would give the wrong answer.
             AddCommands(s, l, 3, 3);
         },
         false},
        {"saved, a new command, then undone",
         [](CUndoStack& s, CommandLog& l) {
             AddCommands(s, l, 1, 2);
             s.MarkSaved();
             AddCommands(s, l, 3, 3);
             s.Undo();
         },
         true},
        {"saved at the limit, one more pushes the oldest out, then undone",
         [](CUndoStack& s, CommandLog& l) {
             AddCommands(s, l, 1, 256);
             s.MarkSaved();
             // With the oldest command gone, the saved state lies at position 255 instead of 256,
             // and one undo from 256 reaches it.
             AddCommands(s, l, 257, 257);
             s.Undo();
         },
         true},
        {"saved newest command merged with another",
         [](CUndoStack& s, CommandLog& l) {
             auto command = std::make_unique<TestCommand>(1, &l);
             command->merges = true;
             s.Add(std::move(command));
             s.MarkSaved();
             // The merge changes what the saved command stands for while count and position stay
             // at 1, so the saved mark must be given up.
             s.Add(std::make_unique<TestCommand>(2, &l));
         },
         false},
        {"cleared",
         [](CUndoStack& s, CommandLog& l) {
             AddCommands(s, l, 1, 3);
             s.Clear();
         },
         true},
    };
    for (const Case& test : cases) {
        CommandLog log;
        CUndoStack stack;
        test.steps(stack, log);
        EXPECT_EQ(stack.IsAtSavedPosition(), test.atSaved) << test.name;
    }
}

TEST(VeskCommand, TryExecuteTurnsFailuresIntoTheErrorText)
{
    struct Case {
        const char* name;
        std::function<void()> failure;
        // The word "internal" is a marker that selects another check in the loop; the other texts
        // are compared whole.
        std::string expected;  // a prefix for the internal error
    };
    // A carriage return and a line feed become one blank each, hence the two blanks between
    // "first" and "second". DOM errors keep their line breaks.
    const std::vector<Case> cases{
        {"program exception, line breaks become blanks",
         [] { throw CVeskException("first\r\nsecond"); }, "first  second"},
        {"other standard exception", [] { throw std::runtime_error("disk full"); }, "disk full"},
        {"DOM failure kept as it is, percent signs too",
         [] { throw CXmlDomError("bad name '100%s'\nhere", kXmlErrorInvalidArg); },
         "bad name '100%s'\nhere"},
        {"DOM failure without description", [] { throw CXmlDomError(""); }, ""},
        {"anything else", [] { throw 42; }, "internal"},
    };
    CommandLog log;
    for (const Case& test : cases) {
        // An older text is put in place first, so a failure that set no text would be noticed,
        // above all where the expected text is empty.
        SetErrorText("%s", "earlier text");
        TestCommand command(1, &log);
        command.executeFailure = test.failure;
        EXPECT_FALSE(command.TryExecute()) << test.name;
        if (test.expected == "internal") {
            EXPECT_NE(GetErrorText().find(" : An internal error has occurred."),
                      std::string::npos)
                << test.name << ": " << GetErrorText();
        } else {
            EXPECT_EQ(GetErrorText(), test.expected) << test.name;
        }
    }
    TestCommand working(2, &log);
    EXPECT_TRUE(working.TryExecute());
    EXPECT_EQ(log.words.back(), "do2");
}
