// Ending the process on a termination signal without leaving half-written
// files behind.
//
// The handlers for TERM, INT, HUP and XFSZ (a file-size limit) remove every file registered at that
// moment and end the process at once with exit code 128 + signal; no
// destructor runs, so whatever they would have finished (a PDF, a result row)
// is simply not there. Registration is cheap and safe to nest.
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
};

// A point of a job's last steps where a test may stop the process
// (SIGSTOP) to signal it there: when TARVEK_TEST_STOP_AT names the point.
void test_stop_point(const char* name);

// Registers a file being written for removal should a termination signal end
// the process; the registration ends with the object. Holds a fixed number of
// files at a time (enough for the one document a job writes): one more
// raises an error.
class RemoveOnSignal {
  public:
    explicit RemoveOnSignal(const std::string& path);
    ~RemoveOnSignal();
    RemoveOnSignal(const RemoveOnSignal&) = delete;
    RemoveOnSignal& operator=(const RemoveOnSignal&) = delete;

  private:
    int slot_;
};

}  // namespace tarvek
