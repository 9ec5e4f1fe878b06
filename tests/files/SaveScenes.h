#pragma once

// The ways a save may write its output, each set up in a scratch folder around an old picture, and
// saves run in child processes that a test stops at a chosen step, kills or races: for the tests
// of what a crash or a second save at the wrong moment leaves behind.

#include <grp.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "files/FileIo.h"
#include "files/SaveSteps.h"
#include "tests/support/FileBytes.h"
#include "tests/support/ScratchFolder.h"

namespace save_scenes {

namespace fs = std::filesystem;

constexpr unsigned kNobody = 65534;

// Content of a few pieces (a save writes 1 MiB at a time), of its own length and bytes, so that
// a file mixed of two of them or cut short is never mistaken for either. The new pictures are
// shorter than the old one: overwritten in place, the file is mixed until it is cut to length.
inline std::vector<std::uint8_t> Picture(std::size_t size, std::uint8_t seed) {
    std::vector<std::uint8_t> bytes(size);
    for (std::size_t i = 0; i < size; ++i) {
        bytes[i] = static_cast<std::uint8_t>(seed + i * 7 + (i >> 12));
    }
    return bytes;
}

inline const std::vector<std::uint8_t>& OldPicture() {
    static const auto bytes = Picture((3 << 19) - 1000, 1);
    return bytes;
}

inline const std::vector<std::uint8_t>& NewPicture() {
    static const auto bytes = Picture((1 << 20) + 321, 2);
    return bytes;
}

inline const std::vector<std::uint8_t>& OtherNewPicture() {
    static const auto bytes = Picture((1 << 20) + 4321, 3);
    return bytes;
}

// One output set up for a save: scratch/pics/out.bmp holds the old picture (unless the way makes
// a new file), and the way adds links, other names, owners and modes around it.
struct Scene {
    std::string Output;              // the name the save is given
    std::string Written;             // the file that gets the picture (behind links, their end)
    std::string OtherName;           // another hard link to it, or ""
    std::vector<std::string> Links;  // links that must stay links to what they showed
    std::optional<unsigned> User;    // the user the save runs as (with root only)
    std::string StateHome;           // XDG_STATE_HOME of the save
    std::string TemporaryHome;       // TMPDIR of the save
    std::string CopyPath;            // where a save in place keeps its recovery copy
};

struct SaveWay {
    const char* Name;
    bool HasOld;     // an old picture is there to replace
    bool InPlace;    // overwritten in place, behind a recovery copy
    bool NeedsRoot;  // sets up files of another user
    std::function<void(const ScratchFolder&, Scene&)> Prepare;
};

inline void PrintTo(const SaveWay& way, std::ostream* out) {
    *out << way.Name;
}

inline bool IsRoot() {
    return ::geteuid() == 0;
}

inline void Own(const std::string& path, unsigned user, unsigned group) {
    if (::chown(path.c_str(), user, group) != 0) {
        throw std::runtime_error("cannot chown " + path);
    }
}

inline void LinkTo(const ScratchFolder& folder, const std::string& content, const std::string& name,
                   Scene& scene) {
    fs::create_symlink(content, folder.File(name));
    scene.Links.push_back(folder.File(name));
}

inline void HardLink(const ScratchFolder& folder, Scene& scene) {
    scene.OtherName = folder.File("pics/other.bmp");
    fs::create_hard_link(scene.Written, scene.OtherName);
}

// The save's own user, who may write the scratch folders but not the folder of the picture.
inline void ReadOnlyFolder(const ScratchFolder& folder, Scene& scene) {
    if (IsRoot()) {  // root writes any folder: the save runs as someone else
        scene.User = kNobody;
        Own(scene.Written, kNobody, kNobody);
        Own(scene.StateHome, kNobody, kNobody);
        Own(scene.TemporaryHome, kNobody, kNobody);
    }
    fs::permissions(folder.File("pics"), fs::perms(0555));
    // Away from the file, the copy's path tells where the file is.
    scene.CopyPath = scene.StateHome + "/torvelle/recovery" +
                     fs::canonical(folder.File("pics")).string() + "/out.bmp.torvelle-recovery";
}

// A group member may write the file but not give a new one its owner: only in place keeps it.
inline void OwnerKeptInPlace(const ScratchFolder& folder, Scene& scene) {
    scene.User = kNobody;
    Own(scene.Written, 0, kNobody);
    fs::permissions(scene.Written, fs::perms(0664));
    fs::permissions(folder.File("pics"), fs::perms(0777));
}

inline const std::vector<SaveWay>& SaveWays() {
    static const std::vector<SaveWay> ways = {
        {"NewName", false, false, false, [](const ScratchFolder&, Scene&) {}},
        {"Replaced", true, false, false, [](const ScratchFolder&, Scene&) {}},
        {"ThroughLink", true, false, false,
         [](const ScratchFolder& f, Scene& s) {
             LinkTo(f, "pics/out.bmp", "link.bmp", s);
             s.Output = f.File("link.bmp");
         }},
        {"ThroughChainOfLinks", true, false, false,
         [](const ScratchFolder& f, Scene& s) {
             fs::create_directory(f.File("links"));
             LinkTo(f, "links/first.bmp", "link.bmp", s);
             LinkTo(f, f.File("links/second.bmp"), "links/first.bmp", s);
             LinkTo(f, "../pics/out.bmp", "links/second.bmp", s);
             s.Output = f.File("link.bmp");
         }},
        {"HardLinked", true, true, false, HardLink},
        {"ThroughLinkToHardLinked", true, true, false,
         [](const ScratchFolder& f, Scene& s) {
             HardLink(f, s);
             LinkTo(f, "pics/out.bmp", "link.bmp", s);
             s.Output = f.File("link.bmp");
         }},
        {"ReadOnlyFolder", true, true, false, ReadOnlyFolder},
        {"OwnerKeptInPlace", true, true, true, OwnerKeptInPlace},
    };
    return ways;
}

inline std::string WayName(const ::testing::TestParamInfo<SaveWay>& info) {
    return info.param.Name;
}

// Sets up `way` in `folder`. The folder is opened up so that another user can reach it.
inline Scene Prepare(const SaveWay& way, const ScratchFolder& folder) {
    fs::permissions(folder.Path(), fs::perms(0755));
    for (const char* name : {"pics", "state", "tmp"}) {
        fs::create_directory(folder.File(name));
    }
    Scene scene;
    scene.Output = scene.Written = folder.File("pics/out.bmp");
    scene.StateHome = folder.File("state");
    scene.TemporaryHome = folder.File("tmp");
    scene.CopyPath = folder.File("pics/.out.bmp.torvelle-recovery");
    if (way.HasOld) {
        WriteBytes(scene.Written, OldPicture());
    }
    way.Prepare(folder, scene);
    return scene;
}

// Lets the scratch folder go again whoever made what in it.
inline void MakeRemovable(const ScratchFolder& folder) {
    fs::permissions(folder.File("pics"), fs::perms(0755));
}

// Every recovery copy anywhere in the scratch folder: beside the file, or in the state or
// temporary folder the save was given.
inline std::vector<fs::path> RecoveryCopies(const ScratchFolder& folder) {
    std::vector<fs::path> copies;
    for (const auto& entry : fs::recursive_directory_iterator(folder.Path())) {
        if (entry.is_regular_file() &&
            entry.path().filename().string().find(".torvelle-recovery") != std::string::npos) {
            copies.push_back(entry.path());
        }
    }
    return copies;
}

// The steps a save in a child process reached, in memory shared with the test.
struct StepRecord {
    int StopAt = -1;  // the step (counted from 0) at which the save stops itself, or -1
    int Count = 0;
    files::SaveStep Steps[256] = {};
};

inline StepRecord* NewSharedStepRecord() {
    void* memory = ::mmap(nullptr, sizeof(StepRecord), PROT_READ | PROT_WRITE,
                          MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    if (memory == MAP_FAILED) {
        throw std::runtime_error("cannot map shared memory");
    }
    return new (memory) StepRecord;
}

inline StepRecord*& ChildRecord() {
    static StepRecord* record = nullptr;
    return record;
}

inline void RecordAndMaybeStop(files::SaveStep step) {
    StepRecord& record = *ChildRecord();
    const int index = record.Count;
    if (index < 256) {
        record.Steps[index] = step;
    }
    record.Count = index + 1;
    if (index == record.StopAt) {
        ::raise(SIGSTOP);
    }
}

// Forks a save of `content` to the scene's output, as the scene's user and with its state and
// temporary folders; with a `record`, the save writes each step it reaches there and stops itself
// (SIGSTOP) at record->StopAt. The child exits 0 when the save succeeded, 2 when it threw.
inline pid_t StartSave(const Scene& scene, const std::vector<std::uint8_t>& content,
                       StepRecord* record) {
    const pid_t pid = ::fork();
    if (pid != 0) {
        return pid;
    }
    if (scene.User && (::setgroups(0, nullptr) != 0 || ::setgid(*scene.User) != 0 ||
                       ::setuid(*scene.User) != 0)) {
        std::_Exit(3);
    }
    ::setenv("XDG_STATE_HOME", scene.StateHome.c_str(), 1);
    ::setenv("TMPDIR", scene.TemporaryHome.c_str(), 1);
    if (record != nullptr) {
        ChildRecord() = record;
        files::ObserveSaveSteps(RecordAndMaybeStop);
    }
    try {
        files::WriteOutputFile(scene.Output, content);
    } catch (...) {
        std::_Exit(2);
    }
    std::_Exit(0);
}

inline const char* StepName(files::SaveStep step) {
    using files::SaveStep;
    switch (step) {
        case SaveStep::TemporaryPieceWritten:
            return "TemporaryPieceWritten";
        case SaveStep::TemporaryComplete:
            return "TemporaryComplete";
        case SaveStep::Renamed:
            return "Renamed";
        case SaveStep::Locked:
            return "Locked";
        case SaveStep::CopyPieceWritten:
            return "CopyPieceWritten";
        case SaveStep::CopyKept:
            return "CopyKept";
        case SaveStep::OverwritePieceWritten:
            return "OverwritePieceWritten";
        case SaveStep::Overwritten:
            return "Overwritten";
        case SaveStep::CopyRemoved:
            return "CopyRemoved";
    }
    return "?";
}

// The links and other names the scene made still show the written file: nothing replaced them.
inline void ExpectNamesKept(const Scene& scene, const std::vector<fs::path>& linkContents) {
    for (std::size_t i = 0; i < scene.Links.size(); ++i) {
        EXPECT_EQ(fs::read_symlink(scene.Links[i]), linkContents[i]) << scene.Links[i];
    }
    if (!scene.OtherName.empty()) {
        EXPECT_TRUE(fs::equivalent(scene.Written, scene.OtherName))
            << scene.OtherName << " is no longer the same file";
    }
}

inline std::vector<fs::path> LinkContents(const Scene& scene) {
    std::vector<fs::path> contents;
    for (const std::string& link : scene.Links) {
        contents.push_back(fs::read_symlink(link));
    }
    return contents;
}

// A whole file in one read: these tests read a few megabytes after every step of a save.
inline std::vector<std::uint8_t> Content(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<std::uint8_t> bytes(fs::file_size(path));
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!in) {
        throw std::runtime_error("cannot read " + path.string());
    }
    return bytes;
}

inline std::optional<std::vector<std::uint8_t>> ContentOf(const std::string& path) {
    if (!fs::exists(path)) {
        return std::nullopt;
    }
    return Content(path);
}

}  // namespace save_scenes
