#pragma once

#include <initializer_list>
#include <set>
#include <string>

#include <QStringList>

#include "platform/widgets/Classes.h"

// The notice: a modal box centred on the screen, captioned with the application's title, with
// the text, no icon and one "OK" button. Returns once the user dismissed it.
void ShowMessage(const std::string& text);

enum class TOpenOption { ofHideReadOnly, ofEnableSizing };

// Qt's own file dialog (never the desktop's), modal, with no title. FileName is kept between uses
// and changes only when the user confirms a choice. A name that does not exist is accepted.
class TOpenDialog : public TComponent {
  public:
    explicit TOpenDialog(TComponent* owner);
    // True when the user confirmed a name, which FileName then holds.
    bool Execute();
    std::string FileName() const { return fileName_; }
    void SetFileName(const std::string& fileName) { fileName_ = fileName; }
    // The kinds of file the dialog lists, the first chosen at the start: pairs of a description
    // and its patterns, all separated by "|", the patterns by ";" ("Bitmaps (*.bmp)|*.bmp|Icons
    // (*.ico)|*.ico"). Empty (the start): every file.
    std::string Filter() const { return filter_; }
    void SetFilter(const std::string& filter) { filter_ = filter; }
    // The extension, without its dot, given to a confirmed name that has none; empty: none.
    std::string DefaultExt() const { return defaultExt_; }
    void SetDefaultExt(const std::string& extension) { defaultExt_ = extension; }
    void SetOptions(std::initializer_list<TOpenOption> options);
    bool HasOption(TOpenOption option) const { return options_.count(option) != 0; }

  protected:
    virtual bool IsSaveDialog() const { return false; }

  private:
    std::string fileName_;
    std::string filter_;
    std::string defaultExt_;
    std::set<TOpenOption> options_;
};

// A filter in TOpenDialog::SetFilter's form as Qt's dialog takes it: each description followed by
// its patterns in brackets, separated by spaces, in place of any bracketed text it ends with.
QStringList QtNameFilters(const std::string& filter);

// The same for saving: an existing file is chosen without a prompt before overwriting.
class TSaveDialog : public TOpenDialog {
  public:
    using TOpenDialog::TOpenDialog;

  protected:
    bool IsSaveDialog() const override { return true; }
};

// Object names of the modal boxes and dialogs, for tests that look for the active modal widget.
inline constexpr const char* kNoticeObjectName = "TorvelleNotice";
inline constexpr const char* kErrorReportObjectName = "TorvelleErrorReport";
inline constexpr const char* kOpenDialogObjectName = "TorvelleOpenDialog";
inline constexpr const char* kSaveDialogObjectName = "TorvelleSaveDialog";
