#pragma once
// A reader and a writer of the published binary object format MS-NRBF: a serialization
// header, records for libraries, classes, arrays and strings, and a message end.
//
// Decode reads any graph of classes, arrays, strings and primitive values defensively: every
// input gives either a Graph or an NrbfError that says what went wrong and at which byte.
// Memory stays proportional to the input (lengths and counts are checked against the bytes
// left before anything is allocated; runs of null array slots are kept as counts, not slots;
// class instances share their layout), inline nesting is bounded, and references are resolved
// after the whole stream is read, so forward references work and a dangling one is an error.
// References may form cycles, as the format allows: code walking a Graph must not assume a
// tree. The remoting records (method call and return) are read into Graph::message.
//
// Writer lays records out the way the standard writer does; the caller writes the member
// values of each class record in order right after it.

#include "engine/io/NrbfReader.h"
#include "engine/io/NrbfRecords.h"
#include "engine/io/NrbfWriter.h"
