/*
 * Carries either a value or the reason for a failure (Result), or just success or a reason
 * (Status). Both are built only through their static success and failure functions.
 */
#pragma once

#include <QString>
#include <optional>
#include <utility>

// A value, or the reason there is none.
template <typename T>
class Result {
public:
    static Result success(T value) { return Result(std::move(value), QString()); }
    static Result failure(QString reason) { return Result(std::nullopt, std::move(reason)); }

    bool ok() const { return m_value.has_value(); }
    explicit operator bool() const { return ok(); }
    // value(), * and -> dereference the optional without checking it, so call them only after ok()
    // is true.
    const T& value() const { return *m_value; }
    T& value() { return *m_value; }
    const T& operator*() const { return *m_value; }
    const T* operator->() const { return &*m_value; }
    const QString& error() const { return m_error; }

private:
    Result(std::optional<T> value, QString error)
        : m_value(std::move(value))
        , m_error(std::move(error))
    {}
    std::optional<T> m_value;
    QString m_error;
};

// Success, or the reason of the failure.
class Status {
public:
    // Unlike Result, Status keeps success in its own flag, so a failure with an empty reason still
    // counts as a failure.
    static Status success() { return Status(QString(), true); }
    static Status failure(QString reason) { return Status(std::move(reason), false); }
    bool ok() const { return m_ok; }
    explicit operator bool() const { return m_ok; }
    const QString& error() const { return m_error; }

private:
    Status(QString error, bool ok)
        : m_error(std::move(error))
        , m_ok(ok)
    {}
    QString m_error;
    bool m_ok;
};
