/*
 * Creates the main form and queues file opening on it; StartTorvelle must run first, since
 * OpenAtStartup uses Form1.
 */
#include "shell/Startup.h"

#include "platform/widgets/Application.h"
#include "shell/Unit1.h"

void StartTorvelle() {
    Application->Initialize();
    Application->SetTitle("Torvelle");
    Application->CreateForm(Form1);
}

void OpenAtStartup(const std::vector<std::string>& fileNames) {
    if (fileNames.empty()) {
        return;
    }
    TForm1* form = Form1;
    // The call holds its own copy of the names, so it outlives the caller's list.
    form->QueueCall([form, fileNames] { form->OpenPictureFiles(fileNames); });
}
