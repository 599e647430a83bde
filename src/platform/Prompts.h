#pragma once

#include <QFlags>
#include <QString>

#include <optional>

namespace dotarix {

enum class PromptIcon { None, Error, Warning, Information, Question };

enum class PromptButton : unsigned {
    None = 0,
    Ok = 1u << 0,
    Cancel = 1u << 1,
    Yes = 1u << 2,
    No = 1u << 3,
};
Q_DECLARE_FLAGS(PromptButtons, PromptButton)
Q_DECLARE_OPERATORS_FOR_FLAGS(PromptButtons)

// Colours cross this interface as 0xRRGGBB so the layer stays free of GUI types.
using PromptColor = unsigned;

// Everything that asks the user something. The program talks to Prompts::Current();
// the application installs the real dialogs, tests install ScriptedPrompts.
class Prompts {
public:
    virtual ~Prompts() = default;

    // Returns the button pressed; closing the box without a button gives Cancel when
    // offered, else the default button.
    virtual PromptButton MessageBox(const QString& caption, const QString& text, PromptIcon icon,
        PromptButtons buttons, PromptButton defaultButton)
        = 0;
    // Empty optional when cancelled.
    virtual std::optional<QString> InputBox(
        const QString& caption, const QString& prompt, const QString& defaultText)
        = 0;
    // Filters as "Description (*.ext *.ext2);;Other (*)".
    virtual std::optional<QString> OpenFile(
        const QString& caption, const QString& startPath, const QString& filters)
        = 0;
    virtual std::optional<QString> SaveFile(
        const QString& caption, const QString& startPath, const QString& filters)
        = 0;
    virtual std::optional<QString> BrowseFolder(const QString& caption, const QString& startFolder) = 0;
    virtual std::optional<PromptColor> ChooseColor(const QString& caption, PromptColor initial) = 0;

    // Shorthands for the common boxes.
    void Warning(const QString& caption, const QString& text);
    void ErrorBox(const QString& caption, const QString& text);
    void Information(const QString& caption, const QString& text);
    // Yes/No question with Yes as default.
    bool Confirm(const QString& caption, const QString& text);

    // The process-wide instance. Throws when none was installed, so a missing
    // installation is found at once instead of silently answering for the user.
    static Prompts& Current();
    static Prompts* CurrentOrNull();
    // Returns the previous instance; the caller keeps ownership of both.
    static Prompts* SetCurrent(Prompts* prompts);
};

// Installs an instance for a scope and puts the previous one back.
class ScopedPrompts {
public:
    explicit ScopedPrompts(Prompts& prompts)
        : previous_(Prompts::SetCurrent(&prompts))
    {
    }
    ~ScopedPrompts() { Prompts::SetCurrent(previous_); }
    ScopedPrompts(const ScopedPrompts&) = delete;
    ScopedPrompts& operator=(const ScopedPrompts&) = delete;

private:
    Prompts* previous_;
};

} // namespace dotarix
