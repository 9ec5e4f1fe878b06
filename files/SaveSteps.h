#pragma once

namespace files {

// The points a save passes on its way, in order, where a test can stop it (or kill it) to show
// what a crash at that moment leaves. A save reaches only the steps of its own way of writing.
enum class SaveStep {
    TemporaryPieceWritten,  // a piece of the new file is written beside the output
    TemporaryComplete,      // the new file is written and flushed, without a name yet
    Renamed,                // the new file has the output's name; the folder is not flushed yet
    Locked,                 // in place: the file is locked against other saves
    CopyPieceWritten,       // a piece of the recovery copy is written
    CopyKept,               // the recovery copy is complete, flushed and named
    OverwritePieceWritten,  // a piece of the file is overwritten in place
    Overwritten,            // the whole new content is in place and flushed
    CopyRemoved,            // the recovery copy is gone; its folder is not flushed yet
};

// Called at every step of every save from then on, in the saving thread; nullptr stops it. For
// tests: a save runs no code of the caller's otherwise.
using SaveStepObserver = void (*)(SaveStep step);
void ObserveSaveSteps(SaveStepObserver observer);

// Tells the observer, if there is one, that a save has reached `step`.
void ReachSaveStep(SaveStep step);

}  // namespace files
