/*
 * Reads a whole ELF file into memory and lists the names its dynamic symbol tables define. The
 * section headers lead to each symbol table, and that table's link leads to the strings holding
 * its names. Every table is reached through At, which checks its range against the file size
 * before giving out a pointer into the image. The pointers last only as long as the image, so the
 * names are copied out.
 */
#include "ElfSymbols.h"

#include <QFile>

#include <cstring>
#include <elf.h>
#include <stdexcept>

namespace {

template <class T>
const T *At(const QByteArray &image, quint64 offset, quint64 count = 1)
{
    // The offset is tested first, so the subtraction cannot wrap below zero. In a 100-byte file,
    // offset 90 leaves room for 10 bytes.
    if (offset > quint64(image.size()) || count * sizeof(T) > quint64(image.size()) - offset)
        throw std::runtime_error("ELF table outside the file");
    return reinterpret_cast<const T *>(image.constData() + offset);
}

bool IsExportedDefinition(const Elf64_Sym &symbol)
{
    const int binding = ELF64_ST_BIND(symbol.st_info);
    const int type = ELF64_ST_TYPE(symbol.st_info);
    const bool visibleBinding = binding == STB_GLOBAL || binding == STB_WEAK || binding == STB_GNU_UNIQUE;
    const bool code_or_data = type == STT_FUNC || type == STT_GNU_IFUNC || type == STT_OBJECT
                              || type == STT_TLS || type == STT_NOTYPE;
    // An undefined section index marks a symbol the object imports.
    return visibleBinding && code_or_data && symbol.st_shndx != SHN_UNDEF;
}

} // namespace

QStringList DefinedDynamicSymbols(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot open " + fileName.toStdString());
    const QByteArray image = file.readAll();

    const auto *header = At<Elf64_Ehdr>(image, 0);
    if (std::memcmp(header->e_ident, ELFMAG, SELFMAG) != 0 || header->e_ident[EI_CLASS] != ELFCLASS64)
        throw std::runtime_error("not a 64-bit ELF object: " + fileName.toStdString());

    const auto *sections = At<Elf64_Shdr>(image, header->e_shoff, header->e_shnum);
    QStringList names;
    for (int i = 0; i < header->e_shnum; ++i) {
        const Elf64_Shdr &table = sections[i];
        // The link is checked here because it indexes the section headers next.
        if (table.sh_type != SHT_DYNSYM || table.sh_link >= header->e_shnum)
            continue;
        const Elf64_Shdr &strings = sections[table.sh_link];
        const quint64 count = table.sh_size / sizeof(Elf64_Sym);
        const auto *symbols = At<Elf64_Sym>(image, table.sh_offset, count);
        const char *text = At<char>(image, strings.sh_offset, strings.sh_size);
        for (quint64 s = 0; s < count; ++s) {
            if (!IsExportedDefinition(symbols[s]) || symbols[s].st_name >= strings.sh_size)
                continue;
            names.append(QString::fromLatin1(text + symbols[s].st_name));
        }
    }
    return names;
}
