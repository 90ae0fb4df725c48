#include "platform/data/DataLink.h"

TDataLink::~TDataLink() = default;
