// The app's Documents folder as a UTF-8 C string, for file names built with "%s".
#pragma once

// The path without a trailing "/", looked up once; every call returns the same pointer, which
// stays valid for the life of the process. The folder exists once this returns.
const char *ZQDocumentsPathCString();
