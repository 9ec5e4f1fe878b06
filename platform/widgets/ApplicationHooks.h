#pragma once

#include <functional>
#include <string>

// What the layer below the application asks of it while one exists: the caption of notices and
// error reports, and where a failed event handler is reported. The application installs both when
// it is created and removes them when it goes, so the boxes and the handlers' guard never need to
// know the application. With none installed, boxes have no caption and a failure goes to the
// plain error report.
struct ApplicationHooks {
    std::function<std::string()> Caption;
    // Called inside a catch block, for the exception being handled.
    std::function<void()> ReportCurrentException;
};

// Replaces the installed hooks; empty hooks remove them.
void InstallApplicationHooks(ApplicationHooks hooks);
const ApplicationHooks& InstalledApplicationHooks();

// The installed caption, or "" without one.
std::string ApplicationCaption();
