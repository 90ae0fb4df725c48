#pragma once

#include "platform/rtl/PlatformExport.h"
#include "platform/vcl/DBNavigator.h"

// The data-set navigator of the host package: the widget layer's navigator, with the
// host's media icons and Spanish hints on its buttons.
class PLATFORM_API TVNavegador : public TDBNavigator
{
public:
    explicit TVNavegador(TComponent *owner);
};
