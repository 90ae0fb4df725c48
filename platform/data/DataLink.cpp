/*
 * Moves a link between data sets, leaving the old one before joining the new, and updates the
 * caller's pointer.
 */
#include "platform/data/DataLink.h"

#include "platform/data/DataSet.h"

TDataLink::~TDataLink() = default;

bool TDataLink::SwitchDataSet(TDataSet *&current, TDataSet *next)
{
    if (next == current)
        return false;
    if (current)
        current->RemoveDataLink(this);
    current = next;
    if (current)
        current->AddDataLink(this);
    return true;
}
