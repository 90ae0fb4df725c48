#include "platform/vcl/WindowHandles.h"

#include <QHash>
#include <QMutex>
#include <QObject>
#include <QWindow>

namespace {

struct THandleTable
{
    QMutex Lock;
    QHash<HWND, QWindow *> Windows;
    // Keyed by the plain object: a window being destroyed is no QWindow any more when
    // its handle is forgotten.
    QHash<const QObject *, HWND> Handles;
    // Handles start above the small numbers that tests and hosts use as markers and
    // grow by four, the way the host's own handles do.
    HWND Last = 0x10000;
};

THandleTable &Table()
{
    static THandleTable table;
    return table;
}

void Forget(const QObject *window)
{
    THandleTable &table = Table();
    QMutexLocker locker(&table.Lock);
    const auto found = table.Handles.constFind(window);
    if (found == table.Handles.cend())
        return;
    table.Windows.remove(found.value());
    table.Handles.erase(found);
}

} // namespace

HWND WindowHandle(QWindow *window)
{
    if (!window)
        return 0;
    THandleTable &table = Table();
    QMutexLocker locker(&table.Lock);
    if (const auto found = table.Handles.constFind(window); found != table.Handles.cend())
        return found.value();
    const HWND handle = table.Last += 4;
    table.Windows.insert(handle, window);
    table.Handles.insert(window, handle);
    QObject::connect(window, &QObject::destroyed, window, [](QObject *gone) { Forget(gone); },
                     Qt::DirectConnection);
    return handle;
}

QWindow *WindowFromHandle(HWND handle)
{
    if (handle == 0)
        return nullptr;
    THandleTable &table = Table();
    QMutexLocker locker(&table.Lock);
    return table.Windows.value(handle, nullptr);
}
