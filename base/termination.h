// Ending the process on a termination signal without leaving half-written
// files behind.
//
// The handlers for TERM, INT, HUP and XFSZ (a file-size limit) remove every
// file registered at that moment and end the process at once with exit code
// 128 + signal; no destructor runs, so whatever they would have finished (a
// PDF, a result row) is simply not there. Registration is cheap and safe to
// nest.
#pragma once

#include <string>

namespace tarvek {

// Installs the handlers and unblocks their signals, whatever mask the
// process inherited; call once, early in main(), before any thread starts.
void install_termination_handlers();

// Holds termination signals back for its life, for a step whose outcome
// decides what stays: a result row's insert and commit. A signal that comes
// meanwhile is noted; when the object goes, the process ends with 128 +
// signal after removing the files then registered: a document whose row
// was committed has been unregistered by then and stays, one whose row was
// not is removed. Not nestable.
class HoldTermination {
  public:
    HoldTermination();
    ~HoldTermination();
    HoldTermination(const HoldTermination&) = delete;
    HoldTermination& operator=(const HoldTermination&) = delete;

    // Makes a signal held until now or from now on end the process with
    // `exit_code` instead, after writing the program's name and `line`
    // (UTF-8) to standard error: for a step whose outcome the run must still
    // tell.
    void end_held_signal_with(int exit_code, std::string line);

  private:
    int exit_code_ = -1;
    std::string line_;
};

// While it lives, an end that cannot wait (end_process_now) keeps the files
// then registered and ends the process with `exit_code` after telling
// `line` (UTF-8, after the program's name): for a step whose outcome becomes unknown if it is cut
// short, a result row's commit once it has been sent. Not nestable.
class OutcomeUnknownIfCut {
  public:
    OutcomeUnknownIfCut(int exit_code, std::string line);
    ~OutcomeUnknownIfCut();
    OutcomeUnknownIfCut(const OutcomeUnknownIfCut&) = delete;
    OutcomeUnknownIfCut& operator=(const OutcomeUnknownIfCut&) = delete;
};

// Ends the process at once, from any thread, for a step that cannot be
// ended otherwise (a database call that does not come back): removes the
// files registered, writes the program's name and `line` (UTF-8) to
// standard error and exits with `exit_code`; within an OutcomeUnknownIfCut,
// keeps the files, tells its line as well and ends with its code.
[[noreturn]] void end_process_now(int exit_code, const std::string& line);

// A point of a job's last steps where a test may stop the process
// (SIGSTOP) to signal it there: when TARVEK_TEST_STOP_AT names the point.
void test_stop_point(const char* name);

// Registers a file being written, `name` in the folder open as `folder_fd`,
// for removal should a termination signal end the process; the
// registration ends with the object, and the folder's descriptor must stay
// open until then. Holds a fixed number of files at a time (enough for the
// one document a job writes): one more raises an error.
class RemoveOnSignal {
  public:
    RemoveOnSignal(int folder_fd, const std::string& name);
    ~RemoveOnSignal();
    RemoveOnSignal(const RemoveOnSignal&) = delete;
    RemoveOnSignal& operator=(const RemoveOnSignal&) = delete;

  private:
    int slot_;
};

}  // namespace tarvek
