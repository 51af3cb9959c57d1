// The embedded engine, shared by the processes that open one database file.
//
// By default the embedded engine takes a database file for the one process
// that opens it first, and a second run on the same file (two clerks on one
// machine) is refused. In the engine's shared mode each process keeps its
// own page cache and the engine's lock manager keeps them consistent. The
// mode is a setting of the engine's configuration folder, so the program
// gives the engine a folder of its own, made once per user in the user's
// runtime or cache folder: its firebird.conf sets the mode and then includes
// the system's file, its databases.conf includes the system's aliases, and
// the character-set module, which the engine loads only from inside its
// configuration folder, is copied there. The system's configuration is never
// changed.
#pragma once

#include <string>

namespace tarvek::fb {

// Points the client library at the program's engine folder (FIREBIRD),
// making it when needed. Call before the first database call of the
// process, before any thread starts. Leaves things as they are when
// FIREBIRD is set already (an administrator's own configuration) or when
// the folder cannot be made where no other user could change it; a second
// process on one file then waits for it (see Database::connect). Returns the
// folder used, or empty.
std::string share_embedded_engine();

}  // namespace tarvek::fb
