/*
 * Opens the module and binds its exports to typed function pointers, all or nothing: the
 * constructor either finds each name or closes the library and raises, so a finished object has no
 * null pointer among them.
 */
#include "ModuleLibrary.h"

#include <QCoreApplication>
#include <QFile>

#include <dlfcn.h>
#include <stdexcept>

TModuleLibrary::TModuleLibrary(const QString &fileName)
{
    // The module and this host share the platform's libraries, already loaded here.
    FHandle = dlopen(QFile::encodeName(fileName).constData(), RTLD_NOW | RTLD_LOCAL);
    if (!FHandle)
        throw std::runtime_error(std::string("cannot load the module: ") + dlerror());
    Resolve(VOpLoadDll, "VOpLoadDll");
    Resolve(VOpLoadDllW, "VOpLoadDllW");
    Resolve(VOpUnLoadDll, "VOpUnLoadDll");
    Resolve(CambiarAltura, "CambiarAltura");
    Resolve(CambiarTamano, "CambiarTamano");
    Resolve(CambiarTamanoW, "CambiarTamanoW");
    Resolve(getServerGuidNet, "getServerGuidNet");
    Resolve(getServerNameNet, "getServerNameNet");
    Resolve(getServerPublicT, "getServerPublicT");
    Resolve(getServerGuidNetW, "getServerGuidNetW");
    Resolve(getServerNameNetW, "getServerNameNetW");
    Resolve(getServerPublicTW, "getServerPublicTW");
}

TModuleLibrary::~TModuleLibrary()
{
    if (FHandle)
        dlclose(FHandle);
}

QString TModuleLibrary::DefaultFileName()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/CReinpay.qmod");
}

template <class F>
void TModuleLibrary::Resolve(F *&function, const char *name)
{
    // The lookup checks the name alone. The signature is whatever the pointer's type says, so that
    // type must agree with the function in the module.
    function = reinterpret_cast<F *>(dlsym(FHandle, name));
    if (!function) {
        // Resolve runs inside the constructor, and an object whose constructor throws never has
        // its destructor run, so the library has to be closed here.
        dlclose(FHandle);
        FHandle = nullptr;
        throw std::runtime_error(std::string("the module does not export ") + name);
    }
}
