#pragma once

#include "DbSession.h"

#include <QSqlDriver>
#include <QVariant>
#include <dlfcn.h>
#include <initializer_list>

// A library one of Qt's drivers loaded, by its file name: nothing when none is loaded. The
// functions are taken from it by name, so that the program links no copy of its own and works
// on the one the driver uses.
class LoadedLibrary {
public:
    explicit LoadedLibrary(const char* file)
        : m_library(dlopen(file, RTLD_NOW | RTLD_NOLOAD))
    {}
    explicit operator bool() const { return m_library != nullptr; }
    template <typename Function>
    void take(Function& function, const char* name) const
    {
        function = reinterpret_cast<Function>(dlsym(m_library, name));
    }

private:
    void* m_library;
};

// The handle of the connection's driver, when the driver names its type as one of the names.
template <typename Handle>
Handle* driverHandle(const DbSession& session, std::initializer_list<const char*> typeNames)
{
    const QVariant handle = session.database().driver()->handle();
    if (!handle.isValid())
        return nullptr;
    for (const char* name : typeNames) {
        if (qstrcmp(handle.typeName(), name) == 0)
            return *static_cast<Handle* const*>(handle.constData());
    }
    return nullptr;
}
