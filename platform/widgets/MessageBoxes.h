#pragma once

#include <string>

#include <QMessageBox>

// Shows a modal box with one OK button, centred on the screen, and returns once it is dismissed.
void ExecCentredMessageBox(const std::string& caption, const std::string& text,
                           QMessageBox::Icon icon, const char* objectName);
