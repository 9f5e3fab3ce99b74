#pragma once

#include <QString>

#include <stdexcept>

namespace workstation {

// The error classes of the tile board. They carry their message as UTF-8 so that a handler can
// log it; no board shows them to a user.
class EGraphError : public std::runtime_error {
public:
    explicit EGraphError(const QString &message) : std::runtime_error(message.toStdString()) {}
    QString message() const { return QString::fromUtf8(what()); }
};

// An index or enumeration fault of an object or point list.
class EListError : public EGraphError {
public:
    using EGraphError::EGraphError;
};

// An operation that the object's present state does not allow.
class EInvalidOperation : public EGraphError {
public:
    using EGraphError::EGraphError;
};

// Assigning from an object of an unrelated kind.
class EConvertError : public EGraphError {
public:
    using EGraphError::EGraphError;
};

// A link that cannot be built from the given source, points and target.
class EGraphInvalidOperation : public EInvalidOperation {
public:
    using EInvalidOperation::EInvalidOperation;
};

// A link point index out of range.
class EPointListError : public EListError {
public:
    using EListError::EListError;
};

// A damaged or unreadable object stream.
class EGraphStreamError : public EGraphError {
public:
    using EGraphError::EGraphError;
};

} // namespace workstation
