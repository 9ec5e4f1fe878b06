#include "platform/widgets/ApplicationHooks.h"

#include <utility>

namespace {
// One application at a time, and only the window thread touches it.
ApplicationHooks& Installed() {
    static ApplicationHooks hooks;
    return hooks;
}
}  // namespace

void InstallApplicationHooks(ApplicationHooks hooks) {
    Installed() = std::move(hooks);
}

const ApplicationHooks& InstalledApplicationHooks() {
    return Installed();
}

std::string ApplicationCaption() {
    const ApplicationHooks& hooks = Installed();
    return hooks.Caption ? hooks.Caption() : std::string();
}
