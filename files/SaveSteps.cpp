/*
 * Keeps one observer for the whole process in an atomic, so threads that are saving can read it
 * while another replaces it.
 */
#include "files/SaveSteps.h"

#include <atomic>

namespace files {

namespace {

std::atomic<SaveStepObserver> observer{nullptr};

}  // namespace

void ObserveSaveSteps(SaveStepObserver newObserver) {
    observer.store(newObserver, std::memory_order_release);
}

void ReachSaveStep(SaveStep step) {
    // Loaded once, so the pointer tested is the pointer called.
    if (const SaveStepObserver current = observer.load(std::memory_order_acquire)) {
        current(step);
    }
}

}  // namespace files
