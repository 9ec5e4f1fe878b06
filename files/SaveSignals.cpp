/*
 * Changes signal handling for as long as scope objects live. The dispositions belong to the whole
 * process, so users are counted: the first installs a handler and the last restores the earlier
 * one. RemovedOnInterrupt also records its file in a fixed table of slots, which the handler
 * walks, unlinking armed entries before it restores the earlier disposition and raises the signal
 * again. InterruptsHeld works differently, blocking signals in the calling thread's mask.
 */
#include "files/SaveSignals.h"

#include <fcntl.h>
#include <limits.h>
#include <pthread.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <mutex>

#include "files/SaveFailure.h"

namespace files {

namespace {

// The order must match InterruptDispositions, because the handler uses one index for both arrays.
constexpr std::array<int, 3> kInterrupts{SIGINT, SIGTERM, SIGHUP};

// One signal disposition replaced while at least one user needs it, restored by the last.
class SharedDisposition {
  public:
    explicit SharedDisposition(int signal) : signal_(signal) {}

    void Enter(void (*handler)(int)) {
        const std::lock_guard lock(mutex_);
        // Later users' handlers are not looked at, so users of one disposition must all pass the
        // same handler.
        if (users_++ > 0) {
            return;
        }
        ::sigaction(signal_, nullptr, &previous_);
        // A signal the process ignores does nothing: there is nothing to clean up after it.
        const bool ignored =
            (previous_.sa_flags & SA_SIGINFO) == 0 && previous_.sa_handler == SIG_IGN;
        // Under nohup, for example, SIGHUP is already ignored: the cleanup handler is not
        // installed and installed_ stays false, so Leave restores nothing.
        installed_ = !ignored || handler == SIG_IGN;
        if (installed_) {
            // Without SA_NODEFER the signal stays blocked while its handler runs, which is why the
            // raise there takes effect only on return.
            struct sigaction action {};
            action.sa_handler = handler;
            sigemptyset(&action.sa_mask);
            ::sigaction(signal_, &action, nullptr);
        }
    }

    void Leave() {
        const std::lock_guard lock(mutex_);
        if (--users_ == 0 && installed_) {
            ::sigaction(signal_, &previous_, nullptr);
        }
    }

    // For the signal handler: async-signal-safe.
    void RestorePrevious() const { ::sigaction(signal_, &previous_, nullptr); }

  private:
    int signal_;
    std::mutex mutex_;
    int users_ = 0;
    bool installed_ = false;
    struct sigaction previous_ {};
};

SharedDisposition& FileSizeDisposition() {
    static SharedDisposition disposition(SIGXFSZ);
    return disposition;
}

SharedDisposition& PipeDisposition() {
    static SharedDisposition disposition(SIGPIPE);
    return disposition;
}

// Enter goes through this function before the handler is installed, so the array is already built
// when the handler calls it. The elements are constructed in place, since their mutex makes them
// impossible to copy or move.
std::array<SharedDisposition, kInterrupts.size()>& InterruptDispositions() {
    static std::array<SharedDisposition, kInterrupts.size()> dispositions{
        SharedDisposition(SIGINT), SharedDisposition(SIGTERM), SharedDisposition(SIGHUP)};
    return dispositions;
}

// Named temporary files to remove on an interrupt. Fixed storage and atomic states, since the
// signal handler may neither allocate nor lock.
enum SlotState : int { kFree, kFilling, kArmed };

// State guards the other two fields: they are written only in kFilling and read by the handler
// only in kArmed. FolderFd is borrowed and must stay open while the slot is armed.
struct Slot {
    std::atomic<int> State{kFree};
    int FolderFd = -1;
    char Name[NAME_MAX + 1] = {};
};

constexpr int kSlots = 16;
std::array<Slot, kSlots> slots;

void RemoveTemporariesAndResignal(int signal) {
    // The interrupted code may be about to read errno, which unlinkat can change.
    const int savedErrno = errno;
    for (Slot& slot : slots) {
        // Acquire pairs with the release store in TakeSlot, so an armed slot shows its whole name;
        // a half-filled one is skipped.
        if (slot.State.load(std::memory_order_acquire) == kArmed) {
            ::unlinkat(slot.FolderFd, slot.Name, 0);
        }
    }
    for (std::size_t i = 0; i < kInterrupts.size(); ++i) {
        if (kInterrupts[i] == signal) {
            InterruptDispositions()[i].RestorePrevious();
        }
    }
    errno = savedErrno;
    // Delivered once this handler returns, as if it had never been here.
    ::raise(signal);
}

int TakeSlot(int folderFd, const std::string& name) {
    if (name.size() > NAME_MAX) {
        FailWithError(ENAMETOOLONG);
    }
    for (int i = 0; i < kSlots; ++i) {
        // Reset for each slot, because a failed exchange overwrites it: if slot 0 is armed,
        // expected becomes kArmed and would no longer match a free slot 1.
        int expected = kFree;
        if (slots[i].State.compare_exchange_strong(expected, kFilling)) {
            slots[i].FolderFd = folderFd;
            // The extra byte is the terminating null, which fits because longer names were refused
            // above.
            std::memcpy(slots[i].Name, name.c_str(), name.size() + 1);
            slots[i].State.store(kArmed, std::memory_order_release);
            return i;
        }
    }
    throw SaveFailure{"too many files are being saved at once"};
}

}  // namespace

FileSizeSignalIgnored::FileSizeSignalIgnored() {
    FileSizeDisposition().Enter(SIG_IGN);
}

FileSizeSignalIgnored::~FileSizeSignalIgnored() {
    FileSizeDisposition().Leave();
}

PipeSignalIgnored::PipeSignalIgnored() {
    PipeDisposition().Enter(SIG_IGN);
}

PipeSignalIgnored::~PipeSignalIgnored() {
    PipeDisposition().Leave();
}

InterruptsHeld::InterruptsHeld() {
    sigset_t held;
    sigemptyset(&held);
    for (int signal : kInterrupts) {
        sigaddset(&held, signal);
    }
    ::pthread_sigmask(SIG_BLOCK, &held, &previous_);
}

// Restores the saved mask instead of unblocking the three signals, so an inner scope that ends
// leaves an outer one's hold in place.
InterruptsHeld::~InterruptsHeld() {
    ::pthread_sigmask(SIG_SETMASK, &previous_, nullptr);
}

// The slot is armed before the handlers go in. If TakeSlot throws, no disposition has been entered
// and none needs leaving.
RemovedOnInterrupt::RemovedOnInterrupt(int folderFd, const std::string& name)
    : slot_(TakeSlot(folderFd, name)) {
    for (SharedDisposition& disposition : InterruptDispositions()) {
        disposition.Enter(RemoveTemporariesAndResignal);
    }
}

RemovedOnInterrupt::~RemovedOnInterrupt() {
    for (SharedDisposition& disposition : InterruptDispositions()) {
        disposition.Leave();
    }
    slots[static_cast<std::size_t>(slot_)].State.store(kFree, std::memory_order_release);
}

}  // namespace files
