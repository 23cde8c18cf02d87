#pragma once
// The record operations the procedures use, over the four data files of the
// catalogue and their record buffers (storage::globals().record(id)).
//
// Every operation except eof, bof, POINTER, CLEAR and the error functions
// sets ERROR_CODE to 0 when it starts. An operation either completes, or
// leaves a code in ERROR_CODE and returns, or stops the program through
// storage::halt() (damaged or mismatching files, refused disk operations).
// Every change (ADD, PUT, DELETE) is written to the data file and its key
// files and flushed before the operation returns.
//
// A file that had to be opened read-only (another program holds it for
// writing, or it cannot be written, 67) can be read, and is read as it stands
// on the disk now (storage/current_view.h); ADD, PUT and DELETE on it write
// nothing and report 5 "ACCESS DENIED", or 19 (text "WRITE-PROTECTED DISK")
// when the disk is write-protected; BUILD stops with 63. Implicit openings that fail
// stop with the calling operation's text ("ERROR IN SET", "ERROR FROM GET",
// "ERROR IN ADD", "ERROR IN RECORDS").
//
// The engine's state and the change marker that lets the next start rebuild
// the keys of a file whose change was cut off are described in engine_state.h.
// close_all() must run on every way out of the program, a stop included.
//
// EOF is a macro of the C library, so the end-of-file and beginning-of-file
// tests are spelled eof() and bof().

#include <cstdint>

#include "storage/catalogue.h"
#include "storage/file_ops.h"  // the error state and the whole-file operations

namespace storage {

// ---- records ----
void SET(const KeyDef& key);                       // start of key order
void SET(const KeyDef& key, const KeyDef& value);  // position at the buffer's key value
int NEXT(const FileDef& file);
int PREVIOUS(const FileDef& file);
void SKIP(const FileDef& file, int32_t count);
int GET(const FileDef& file, int32_t record_number);
int GET(const FileDef& file, const KeyDef& key);
int ADD(const FileDef& file);
int PUT(const FileDef& file);
int DELETE(const FileDef& file);
bool eof(const FileDef& file);
bool bof(const FileDef& file);
uint32_t POINTER(const FileDef& file);
uint32_t RECORDS(const KeyDef& key);
uint32_t RECORDS(const FileDef& file);  // always 0: only keys are counted
void CLEAR(const FileDef& file);

}  // namespace storage
