// Where the documents go, and how a document gets there whole.
//
// Documents live in $HOME/driveKVL/tmpEmail/<folder>/<file>, the three levels
// root, "tmpEmail" and folder. A document is written to a temporary file in
// its folder and renamed over its final name only when it is complete, so
// the final name never shows a half-written document. Runs that write one
// name are serialised by a lock on that name, held from the moment the old
// file is deleted until the new document's result row is committed: the row
// always names the complete document of its own run. Runs that write other
// names proceed at once. A document whose row certainly was not committed
// (the database refused it, a termination signal came first) is removed;
// one whose commit got no answer stays. Everything in the folder is done
// relative to the folder a run opened (see output_folder.h).
#pragma once

#include <memory>
#include <string>

#include "base/termination.h"
#include "documents/output_folder.h"

namespace tarvek {

// The folder all documents go to, in the file system's encoding (UTF-8):
// $HOME/driveKVL/tmpEmail (the user's home from the password database when
// HOME is unset).
std::string output_root();

// Raises an error, before any work is done, when the output root cannot be
// recorded in the database: the result row holds the path in Windows-1252,
// and a path with other characters would name a file that does not exist.
void check_output_root();

// How long a run waits for another run writing the same document name: 300
// seconds, or the whole seconds TARVEK_LOCK_WAIT holds.
int name_lock_wait_seconds();

// An exclusive lock on one document name of an output folder: a byte-range
// lock, at an offset the name hashes to, on the folder's lock file
// ".tarvek-locks" (created when missing). Released when the object goes or
// the process ends. Movable, not copyable.
class NameLock {
  public:
    NameLock() = default;
    // Waits up to `wait_seconds` while another run holds the name, then
    // raises an error saying that another run is writing the document. A
    // lock file that is not a regular file (a link another user planted) is
    // refused with an error naming it.
    NameLock(const OpenFolder& folder, const std::string& name, int wait_seconds);
    ~NameLock();
    NameLock(NameLock&& other) noexcept;
    NameLock& operator=(NameLock&& other) noexcept;
    NameLock(const NameLock&) = delete;
    NameLock& operator=(const NameLock&) = delete;

    bool held() const { return fd_ >= 0; }

  private:
    int fd_ = -1;
};

// A complete document under its final name whose result row is not yet
// committed. It holds its name's lock and removes the document when it goes
// unrecorded, or when a termination signal ends the process first: the ERP
// learns of a document only through its row. Movable.
class PendingDocument {
  public:
    PendingDocument() = default;
    ~PendingDocument();
    PendingDocument(PendingDocument&& other) noexcept;
    PendingDocument& operator=(PendingDocument&&) = delete;
    PendingDocument(const PendingDocument&) = delete;
    PendingDocument& operator=(const PendingDocument&) = delete;

    bool empty() const { return path_.empty(); }
    // The document's path, UTF-8.
    const std::string& path() const { return path_; }
    // The document stays: its result row is committed, or may have been (a
    // commit whose answer never came). Its name is free for the next run
    // once this object goes.
    void keep();

  private:
    friend class OutputFile;
    PendingDocument(OpenFolder folder, NameLock lock, std::string name, std::string path,
                    std::unique_ptr<RemoveOnSignal> on_signal);

    OpenFolder folder_;  // closed last: the registration below names it
    NameLock lock_;      // released after the document is removed
    std::string name_;
    std::string path_;
    std::unique_ptr<RemoveOnSignal> remove_on_signal_;
    bool kept_ = false;
};

// One document on its way to its final name, in the folder it opened.
class OutputFile {
  public:
    // Removes the temporary file unless the document was committed.
    ~OutputFile();
    OutputFile(OutputFile&&) = delete;
    OutputFile(const OutputFile&) = delete;

    // The file to write the document to (ends like the final name), and the
    // descriptor, open for writing, that created it: the document is written
    // through it, never by opening the path again, so that a temporary file
    // removed by a termination signal is not created anew. Readable by the
    // user and the user's group (in a folder its group shares, that group),
    // never more than the umask allows.
    const std::string& temporary_path() const { return temporary_path_; }
    int temporary_descriptor() const { return temporary_fd_; }
    // The document's final path, UTF-8.
    const std::string& final_path() const { return final_path_; }

    // Makes the written temporary file durable and renames it over the final
    // name; the document is pending until its result row is committed. Raises
    // an error (the temporary file is then removed) when the file cannot be
    // synchronised or renamed.
    PendingDocument commit();

  private:
    friend OutputFile path_email(const std::string& pasta, const std::string& nome_arquivo);

    OutputFile(OpenFolder folder, NameLock lock, std::string final_name, std::string final_path,
               std::string temporary_name, int temporary_fd,
               std::unique_ptr<RemoveOnSignal> on_signal);

    OpenFolder folder_;  // closed last: the registration below names it
    NameLock lock_;
    std::string final_name_;
    std::string final_path_;
    std::string temporary_name_;
    std::string temporary_path_;
    int temporary_fd_;  // owned
    bool committed_ = false;
    std::unique_ptr<RemoveOnSignal> remove_on_signal_;
};

// Prepares the output for a new document: opens the output folder, making
// the levels as needed (see open_output_folder), locks the name `nome_arquivo` in the folder
// `pasta` (waiting at most name_lock_wait_seconds() for another run writing it), deletes the old
// file of that name and the temporary files killed runs left for it, and
// creates a fresh temporary file. Names are Windows-1252 texts; a name that
// is not a plain file name ("..", one with a "/") is refused. A failure to
// delete the old file shows when the temporary file cannot be created or
// renamed.
OutputFile path_email(const std::string& pasta, const std::string& nome_arquivo);

// For a run that ends without a document: deletes the old document of the
// name `nome_arquivo` in the folder `pasta`, and what killed runs left for
// it, as path_email does, so that the ERP never takes an earlier run's
// document for this run's.
void discard_document(const std::string& pasta, const std::string& nome_arquivo);

}  // namespace tarvek
