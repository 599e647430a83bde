#pragma once

#include <QString>

#include <stdexcept>

namespace dotarix {

// Base of every error the program raises. The message is the text shown to the
// user (Czech where the program speaks, the engines' own texts otherwise).
class Error : public std::runtime_error {
public:
    explicit Error(const QString& message)
        : std::runtime_error(message.toStdString())
        , message_(message)
    {
    }

    const QString& Message() const noexcept { return message_; }

private:
    QString message_;
};

// The text to show for any exception: our own message, or what() of a foreign one.
inline QString ErrorMessage(const std::exception& error)
{
    if (const auto* own = dynamic_cast<const Error*>(&error))
        return own->Message();
    return QString::fromLocal8Bit(error.what());
}

// Runs a step whose failure must not stop the rest: an error it raises is dropped.
template <typename Step> void Optional(Step&& step)
{
    try {
        step();
    } catch (const std::exception&) {
    }
}

} // namespace dotarix
