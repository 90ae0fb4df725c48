#pragma once

// The platform libraries are shared by the host and every module it loads. Modules
// are built with hidden visibility, so the platform's classes say explicitly that they
// are visible: that keeps one type identity (and one exception hierarchy) per process.
#define PLATFORM_API __attribute__((visibility("default")))
