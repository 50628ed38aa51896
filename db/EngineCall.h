#pragma once

// Internal to the database layer: access to the Firebird client and conversion of its errors.

#include "db/DbError.h"

#include <QByteArray>
#include <QString>

#include <firebird/Interface.h>
#include <utility>

namespace db::detail {

Firebird::IMaster *Master();
Firebird::IUtil *Util();

// The engine's message text of a failed call, as a db::Error.
Error ErrorFromStatus(Firebird::IStatus *status);

// Text that comes from the engine outside a character set (messages, file names): UTF-8 when it is
// valid UTF-8, Windows-1251 otherwise.
QString DecodeEngineText(const QByteArray &bytes);

// Runs call(status) with a throwing status wrapper and turns engine errors into db::Error.
template <typename Call> decltype(auto) Engine(Call &&call)
{
    Firebird::ThrowStatusWrapper status(Master()->getStatus());
    struct Disposer
    {
        Firebird::ThrowStatusWrapper &status;
        ~Disposer() { status.dispose(); }
    } disposer{status};
    try {
        return std::forward<Call>(call)(&status);
    } catch (const Firebird::FbException &e) {
        throw ErrorFromStatus(e.getStatus());
    }
}

// Releases an engine interface that is no longer needed; errors while cleaning up are dropped.
template <typename Interface> void Release(Interface *&object)
{
    if (object) {
        object->release();
        object = nullptr;
    }
}

} // namespace db::detail
