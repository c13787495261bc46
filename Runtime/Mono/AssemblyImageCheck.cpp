/*
 * Checks that a byte string is a .NET assembly whose headers, metadata tables, signatures and
 * method bodies keep within their bounds. The walk goes from the DOS and PE headers through the
 * sections and the CLI header to the metadata streams, and then over the rows of each table. Row
 * counts and heap sizes are gathered before any row is read, because they set the width of the
 * columns and the limit of the indices. The first failed check ends the walk with false and a text
 * in damage.
 */
#include "Runtime/Mono/AssemblyImageCheck.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>
#include "Runtime/Utilities/Word.h"

// Layouts from ECMA-335 partition II (sections 24 and 25) and the PE/COFF format.
namespace
{
    uint16_t Read16(const std::string& d, size_t at)
    {
        // The low byte comes first whatever the host's order, and the casts keep a char above 0x7F
        // from being sign-extended. The caller must have shown that both bytes exist.
        return uint16_t(uint8_t(d[at]) | (uint8_t(d[at + 1]) << 8));
    }
    uint32_t Read32(const std::string& d, size_t at)
    {
        return uint32_t(Read16(d, at)) | (uint32_t(Read16(d, at + 2)) << 16);
    }
    bool Inside(size_t offset, size_t length, size_t size)
    {
        // Subtracting avoids a sum that could overflow. For offset 10, length 5 and size 12 the
        // remainder is 2, so the answer is false.
        return offset <= size && length <= size - offset;
    }

    // One entry of the section table. An entry joins the list only after its raw range has been
    // found inside the file, which is what lets offsets from MapRVA be read directly.
    struct Section
    {
        uint32_t virtualAddress;
        uint32_t rawSize;
        uint32_t rawPointer;
    };

    // The file offset of [rva, rva + length), which must lie in one section's raw data.
    bool MapRVA(const std::vector<Section>& sections, uint32_t rva, uint32_t length, size_t& offset)
    {
        for (const Section& s : sections)
        {
            // Raw size counts here, not virtual size, since only raw data has bytes in the file. A
            // section at 0x2000 with 0x200 raw bytes stored at 0x400 maps address 0x2010 to offset
            // 0x410. The first comparison guards the subtractions after it.
            if (rva >= s.virtualAddress && rva - s.virtualAddress < s.rawSize && length <= s.rawSize - (rva - s.virtualAddress))
            {
                offset = size_t(s.rawPointer) + (rva - s.virtualAddress);
                return true;
            }
        }
        return false;
    }

    enum { kTableCount = 0x2D };
    // The values are the format's table numbers: they index the row counts and the bits of the
    // valid mask, so an entry added or moved in the middle would shift all later tables.
    enum TableID
    {
        kModule = 0x00, kTypeRef, kTypeDef, kFieldPtr, kField, kMethodPtr, kMethodDef, kParamPtr, kParam,
        kInterfaceImpl, kMemberRef, kConstant, kCustomAttribute, kFieldMarshal, kDeclSecurity, kClassLayout,
        kFieldLayout, kStandAloneSig, kEventMap, kEventPtr, kEvent, kPropertyMap, kPropertyPtr, kProperty,
        kMethodSemantics, kMethodImpl, kModuleRef, kTypeSpec, kImplMap, kFieldRVA, kEncLog, kEncMap, kAssembly,
        kAssemblyProcessor, kAssemblyOS, kAssemblyRef, kAssemblyRefProcessor, kAssemblyRefOS, kFile,
        kExportedType, kManifestResource, kNestedClass, kGenericParam, kMethodSpec, kGenericParamConstraint
    };

    // Coded index kinds: tag width and the tables of each tag (-1: a tag no table uses).
    struct CodedIndex
    {
        int tagBits;
        // The position in the list is the tag's value, which is why unused tags need a -1 to hold
        // their place.
        std::vector<int> tables;
    };
    // The position of an entry is the number given to CI in Schema, so the order must not change.
    // As an example, a HasConstant value of 0x0D has the low two bits 1, which is Param, and the
    // row 3.
    const CodedIndex kCodedIndices[] = {
        {2, {kTypeDef, kTypeRef, kTypeSpec}},                                   // 0 TypeDefOrRef
        {2, {kField, kParam, kProperty}},                                       // 1 HasConstant
        {5, {kMethodDef, kField, kTypeRef, kTypeDef, kParam, kInterfaceImpl, kMemberRef, kModule, kDeclSecurity,
             kProperty, kEvent, kStandAloneSig, kModuleRef, kTypeSpec, kAssembly, kAssemblyRef, kFile,
             kExportedType, kManifestResource, kGenericParam, kGenericParamConstraint, kMethodSpec}}, // 2 HasCustomAttribute
        {1, {kField, kParam}},                                                  // 3 HasFieldMarshal
        {2, {kTypeDef, kMethodDef, kAssembly}},                                 // 4 HasDeclSecurity
        {3, {kTypeDef, kTypeRef, kModuleRef, kMethodDef, kTypeSpec}},           // 5 MemberRefParent
        {1, {kEvent, kProperty}},                                               // 6 HasSemantics
        {1, {kMethodDef, kMemberRef}},                                          // 7 MethodDefOrRef
        {1, {kField, kMethodDef}},                                              // 8 MemberForwarded
        {2, {kFile, kAssemblyRef, kExportedType}},                              // 9 Implementation
        {3, {-1, -1, kMethodDef, kMemberRef, -1}},                              // 10 CustomAttributeType
        {2, {kModule, kModuleRef, kAssemblyRef, kTypeRef}},                     // 11 ResolutionScope
        {1, {kTypeDef, kMethodDef}},                                            // 12 TypeOrMethodDef
    };

    // Column kinds: constants of 2 or 4 bytes, heap indices, a row of a table, a coded index.
    enum ColumnKind { k2, k4, kString, kGuid, kBlob, kTable, kCoded };
    struct Column
    {
        ColumnKind kind;
        int argument; // the table, or the coded index kind
    };
    // Only kTable and kCoded columns use the argument; the 0 here is filler.
    const Column C2 = {k2, 0}, C4 = {k4, 0}, S = {kString, 0}, G = {kGuid, 0}, B = {kBlob, 0};
    Column T(int table) { return Column{kTable, table}; }
    Column CI(int kind) { return Column{kCoded, kind}; }

    // Lists the columns in the order in which they lie in a row, since the reader advances by
    // their widths. One missing or misplaced column would shift the rest of the row and the tables
    // after it. The empty default has width 0, which the caller refuses for a table with rows.
    std::vector<Column> Schema(int table)
    {
        switch (table)
        {
        case kModule: return {C2, S, G, G, G};
        case kTypeRef: return {CI(11), S, S};
        case kTypeDef: return {C4, S, S, CI(0), T(kField), T(kMethodDef)};
        case kFieldPtr: return {T(kField)};
        case kField: return {C2, S, B};
        case kMethodPtr: return {T(kMethodDef)};
        case kMethodDef: return {C4, C2, C2, S, B, T(kParam)};
        case kParamPtr: return {T(kParam)};
        case kParam: return {C2, C2, S};
        case kInterfaceImpl: return {T(kTypeDef), CI(0)};
        case kMemberRef: return {CI(5), S, B};
        case kConstant: return {C2, CI(1), B};
        case kCustomAttribute: return {CI(2), CI(10), B};
        case kFieldMarshal: return {CI(3), B};
        case kDeclSecurity: return {C2, CI(4), B};
        case kClassLayout: return {C2, C4, T(kTypeDef)};
        case kFieldLayout: return {C4, T(kField)};
        case kStandAloneSig: return {B};
        case kEventMap: return {T(kTypeDef), T(kEvent)};
        case kEventPtr: return {T(kEvent)};
        case kEvent: return {C2, S, CI(0)};
        case kPropertyMap: return {T(kTypeDef), T(kProperty)};
        case kPropertyPtr: return {T(kProperty)};
        case kProperty: return {C2, S, B};
        case kMethodSemantics: return {C2, T(kMethodDef), CI(6)};
        case kMethodImpl: return {T(kTypeDef), CI(7), CI(7)};
        case kModuleRef: return {S};
        case kTypeSpec: return {B};
        case kImplMap: return {C2, CI(8), S, T(kModuleRef)};
        case kFieldRVA: return {C4, T(kField)};
        case kEncLog: return {C4, C4};
        case kEncMap: return {C4};
        case kAssembly: return {C4, C2, C2, C2, C2, C4, B, S, S};
        case kAssemblyProcessor: return {C4};
        case kAssemblyOS: return {C4, C4, C4};
        case kAssemblyRef: return {C2, C2, C2, C2, C4, B, S, S, B};
        case kAssemblyRefProcessor: return {C4, T(kAssemblyRef)};
        case kAssemblyRefOS: return {C4, C4, C4, T(kAssemblyRef)};
        case kFile: return {C4, S, B};
        case kExportedType: return {C4, C4, S, S, CI(9)};
        case kManifestResource: return {C4, C4, S, CI(9)};
        case kNestedClass: return {T(kTypeDef), T(kTypeDef)};
        case kGenericParam: return {C2, C2, CI(12), S};
        case kMethodSpec: return {CI(7), B};
        case kGenericParamConstraint: return {T(kGenericParam), CI(0)};
        default: return {};
        }
    }

    struct Tables
    {
        // Tables missing from the file stay at 0 rows, which is also what the width reckoning
        // needs for them.
        uint32_t rows[kTableCount] = {};
        size_t stringHeap = 0, guidHeap = 0, blobHeap = 0;
        // An offset in the file, while the three values above are sizes. Only the blob heap needs
        // one, as its contents are read and not just measured.
        size_t blobHeapOffset = 0;
        bool wideString = false, wideGuid = false, wideBlob = false;

        size_t Width(const Column& c) const
        {
            switch (c.kind)
            {
            case k2: return 2;
            case k4: return 4;
            case kString: return wideString ? 4 : 2;
            case kGuid: return wideGuid ? 4 : 2;
            case kBlob: return wideBlob ? 4 : 2;
            // A table of 65535 rows is still indexed with 2 bytes; from 65536 on the index takes
            // 4.
            case kTable: return rows[c.argument] < 0x10000 ? 2 : 4;
            case kCoded:
            {
                const CodedIndex& coded = kCodedIndices[c.argument];
                uint32_t most = 0;
                for (int table : coded.tables)
                    if (table >= 0 && rows[table] > most)
                        most = rows[table];
                // The tag uses up some of the 16 bits, and the largest table it can name decides.
                // With 2 tag bits, 14 are left for the row: 16383 rows fit in 2 bytes, 16384 need
                // 4.
                return most < (1u << (16 - coded.tagBits)) ? 2 : 4;
            }
            }
            return 4;
        }
    };

    bool Fail(std::string& damage, const char* what)
    {
        // The constant false lets a check set the text and leave in one statement.
        damage = what;
        return false;
    }

    // The signature blobs the runtime reads as it builds classes and methods: the first byte
    // names the kind (ECMA-335 II.23.2) and the blob holds at least that byte, a count or type
    // and one more byte where the kind has them.
    int SignatureColumn(int table)
    {
        // These are positions in Schema's lists and have to change with them: the signature of
        // kMethodDef is the fifth column, index 4. The -1 matches no column.
        switch (table)
        {
        case kField: return 2;
        case kMethodDef: return 4;
        case kProperty: return 2;
        case kStandAloneSig: return 0;
        default: return -1;
        }
    }

    bool IsMethodCallingConvention(uint8_t first)
    {
        // Default or vararg (0..5 for the unmanaged ones of calli sites), with the generic,
        // this and explicit-this flags.
        return (first & 0x80) == 0 && (first & 0x0F) <= 5;
    }

    bool SignatureKindMatches(int table, uint8_t first)
    {
        switch (table)
        {
        case kField: return first == 0x06;
        // Narrower than for call sites: a definition is either default (0) or vararg (5), with
        // flags allowed above. So 0x20 passes and 0x01 does not.
        case kMethodDef: return (first & 0x80) == 0 && ((first & 0x0F) == 0 || (first & 0x0F) == 5);
        // The one flag allowed is 0x20, so 0x08 and 0x28 pass.
        case kProperty: return (first & ~0x20) == 0x08;
        // 0x06 and 0x07 lie above the 0..5 that the calling convention test accepts, so they are
        // named on their own.
        case kStandAloneSig: return first == 0x07 || first == 0x06 || IsMethodCallingConvention(first);
        default: return true;
        }
    }

    // Each table with a signature column has a minimum above 0; the caller counts on that when it
    // reads the first byte after the length test.
    size_t MinimumSignatureLength(int table)
    {
        switch (table)
        {
        case kField: return 2;          // kind, type
        case kMethodDef: return 3;      // convention, parameter count, return type
        case kProperty: return 3;       // kind, parameter count, type
        case kStandAloneSig: return 2;  // kind, count or type
        default: return 0;
        }
    }

    // The blob at index of the heap: its bytes after the compressed length, inside the heap.
    bool ReadAssemblyBlob(const std::string& d, size_t heap, size_t heapSize, uint32_t index, size_t& offset, size_t& length)
{
    // With the heap inside the file and the index inside the heap, at least one byte is there for
    // b0.
    if (index >= heapSize || heap > d.size() || heapSize > d.size() - heap)
        return false;
    const size_t at = heap + index;
    const size_t left = heapSize - index;
    const uint8_t b0 = uint8_t(d[at]);
    size_t prefix = 0;
    // The top bits of the first byte choose a length of 1, 2 or 4 bytes, stored high byte first,
    // unlike the other numbers here. 05 is 5, 81 10 is 272 and C0 00 40 00 is 16384. A longer form
    // cut off by the end of the heap falls through to the failure.
    if ((b0 & 0x80) == 0)
    {
        prefix = 1;
        length = b0;
    }
    else if ((b0 & 0xC0) == 0x80 && left >= 2)
    {
        prefix = 2;
        length = (size_t(b0 & 0x3F) << 8) | uint8_t(d[at + 1]);
    }
    else if ((b0 & 0xE0) == 0xC0 && left >= 4)
    {
        prefix = 4;
        length = (size_t(b0 & 0x1F) << 24) | (size_t(uint8_t(d[at + 1])) << 16) | (size_t(uint8_t(d[at + 2])) << 8) |
                 uint8_t(d[at + 3]);
    }
    else
        return false;
    // The subtraction cannot wrap: each branch above made sure that its prefix fits in what is
    // left.
    if (length > left - prefix)
        return false;
    offset = at + prefix;
    return true;
}
}

bool CheckAssemblyImage(const std::string& d, std::string& damage)
{
    return CheckAssemblyImage(d, damage, nullptr);
}

// Signatures are appended in table and row order. The vector is not emptied first, and after a
// failure it keeps those found up to that point.
bool CheckAssemblyImage(const std::string& d, std::string& damage, std::vector<AssemblySignature>* signatures)
{
    const size_t size = d.size();
    // The minimum size covers the 4 bytes at 0x3C that are read next.
    if (size < 0x40 || d[0] != 'M' || d[1] != 'Z')
        return Fail(damage, "no DOS header");
    const uint32_t peOffset = Read32(d, 0x3C);
    // The 24 bytes are the 4 of the PE signature and the 20 of the COFF header, so the fields read
    // below need no test of their own.
    if (!Inside(peOffset, 24, size) || std::memcmp(&d[peOffset], "PE\0\0", 4) != 0)
        return Fail(damage, "no PE header");
    const size_t coff = peOffset + 4;
    const uint16_t sectionCount = Read16(d, coff + 2);
    const uint16_t optionalSize = Read16(d, coff + 16);
    const size_t optional = coff + 20;
    // The optional header must hold at least the 2 bytes of its magic, which is read next.
    if (sectionCount == 0 || sectionCount > 96 || !Inside(optional, optionalSize, size) || optionalSize < 2)
        return Fail(damage, "bad COFF header");
    const uint16_t magic = Read16(d, optional);
    // The magic tells PE32 from PE32+, whose data directories start at 96 and 112. The 4 bytes
    // before them are the number of directories; it must be at least 15 for entry 14, the CLI
    // header, to exist.
    const size_t directories = magic == 0x10B ? 96 : magic == 0x20B ? 112 : 0;
    if (directories == 0 || optionalSize < directories + 16 * 8 || Read32(d, optional + directories - 4) < 15)
        return Fail(damage, "bad optional header");
    // Each directory has 8 bytes, an address and a size, so in PE32 entry 14 lies 96 + 112 = 208
    // bytes into the optional header.
    const uint32_t cliRVA = Read32(d, optional + directories + 14 * 8);
    const uint32_t cliSize = Read32(d, optional + directories + 14 * 8 + 4);

    std::vector<Section> sections;
    const size_t sectionTable = optional + optionalSize;
    if (!Inside(sectionTable, size_t(sectionCount) * 40, size))
        return Fail(damage, "section table outside the file");
    for (uint16_t i = 0; i < sectionCount; ++i)
    {
        const size_t at = sectionTable + size_t(i) * 40;
        Section s = {Read32(d, at + 12), Read32(d, at + 16), Read32(d, at + 20)};
        // Holds for each section before any address is mapped, so a range accepted by MapRVA also
        // lies inside the file.
        if (!Inside(s.rawPointer, s.rawSize, size))
            return Fail(damage, "section outside the file");
        sections.push_back(s);
    }

    size_t cli = 0;
    // Mapping the full 72 bytes at once covers the fields read at 8 and 12.
    if (cliSize < 72 || !MapRVA(sections, cliRVA, 72, cli))
        return Fail(damage, "bad CLI header");
    const uint32_t metadataRVA = Read32(d, cli + 8);
    const uint32_t metadataSize = Read32(d, cli + 12);
    size_t metadata = 0;
    // The metadata must lie in one section as a whole. After this, offsets within it need
    // comparing only with metadataSize.
    if (metadataSize < 20 || !MapRVA(sections, metadataRVA, metadataSize, metadata))
        return Fail(damage, "metadata outside the sections");
    if (Read32(d, metadata) != 0x424A5342u)
        return Fail(damage, "bad metadata signature");
    const uint32_t versionLength = Read32(d, metadata + 12);
    // The 4 bytes after the version text hold the stream count. With a version of 12 bytes the
    // count is at 30 and the first stream header at 32.
    if (versionLength > 255 || versionLength % 4 != 0 || !Inside(16 + versionLength, 4, metadataSize))
        return Fail(damage, "bad metadata version");
    const uint16_t streamCount = Read16(d, metadata + 16 + versionLength + 2);
    // Counted from the start of the metadata, not of the file.
    size_t header = 16 + versionLength + 4;

    size_t tablesOffset = 0, tablesSize = 0;
    Tables tables;
    bool haveTables = false;
    for (uint16_t i = 0; i < streamCount; ++i)
    {
        if (!Inside(header, 8, metadataSize))
            return Fail(damage, "stream header outside the metadata");
        const uint32_t offset = Read32(d, metadata + header);
        const uint32_t length = Read32(d, metadata + header + 4);
        if (!Inside(offset, length, metadataSize))
            return Fail(damage, "stream outside the metadata");
        size_t nameEnd = header + 8;
        // Stops after 32 characters or at the end of the metadata, whichever comes first; the test
        // below then demands a real terminator.
        while (nameEnd < metadataSize && nameEnd - header - 8 < 32 && d[metadata + nameEnd] != '\0')
            ++nameEnd;
        if (nameEnd >= metadataSize || d[metadata + nameEnd] != '\0')
            return Fail(damage, "bad stream name");
        const std::string name = d.substr(metadata + header + 8, nameEnd - header - 8);
        // The name and its zero are padded to a multiple of 4. For "#~" in a header at 32 the zero
        // is at 42 and the next header at 44.
        header = ((nameEnd + 1) + 3) & ~size_t(3);
        // Both kinds of table stream are read the same way.
        if (name == "#~" || name == "#-")
        {
            tablesOffset = metadata + offset;
            tablesSize = length;
            haveTables = true;
        }
        else if (name == "#Strings")
            tables.stringHeap = length;
        else if (name == "#GUID")
            tables.guidHeap = length;
        else if (name == "#Blob")
        {
            tables.blobHeap = length;
            tables.blobHeapOffset = metadata + offset;
        }
    }
    // The fixed part before the row counts is 24 bytes, so the heap flags and the valid mask can
    // be read.
    if (!haveTables || tablesSize < 24)
        return Fail(damage, "no metadata tables");

    const uint8_t heapSizes = uint8_t(d[tablesOffset + 6]);
    // One flag for each heap makes its indices 4 bytes wide instead of 2.
    tables.wideString = (heapSizes & 1) != 0;
    tables.wideGuid = (heapSizes & 2) != 0;
    tables.wideBlob = (heapSizes & 4) != 0;
    const uint64_t valid = uint64_t(Read32(d, tablesOffset + 8)) | (uint64_t(Read32(d, tablesOffset + 12)) << 32);
    // A table without a known row layout has no computable size, so the position of whatever
    // follows it could not be found.
    if ((valid >> kTableCount) != 0)
        return Fail(damage, "unknown metadata table");
    // Counts are stored only for tables whose bit is set, in table order, and the rows follow.
    // With just bits 0 and 2 set, the counts are at 24 and 28 and the rows start at 32.
    size_t cursor = 24;
    for (int table = 0; table < kTableCount; ++table)
    {
        if ((valid >> table) & 1)
        {
            if (!Inside(cursor, 4, tablesSize))
                return Fail(damage, "row counts outside the table stream");
            tables.rows[table] = Read32(d, tablesOffset + cursor);
            cursor += 4;
        }
    }
    // This flag announces 4 more bytes after the counts. They are skipped without a test, as the
    // size check before the rows copes with a cursor past the end.
    if (heapSizes & 0x40)
        cursor += 4;

    // Each column's width and range follow from the row counts and heap sizes alone: one
    // reckoning per table serves all its rows. In range: heap offsets inside their heap, rows
    // at most one past the end (list columns point one past the last row), coded tags naming
    // a table.
    struct Check
    {
        ColumnKind kind;
        size_t width;
        uint32_t limit;    // a table column: its table's rows + 1
        uint32_t tagBits;  // a coded index: the tag's width, and each tag's last row (-1: no table)
        uint32_t tagCount;
        // Enough for the widest tag, 5 bits; the longest list has 22 entries.
        int64_t tagRows[32];
    };
    // The tables lie one behind the other in this order without gaps, so the cursor runs on from
    // one to the next.
    for (int table = 0; table < kTableCount; ++table)
    {
        const std::vector<Column> columns = Schema(table);
        std::vector<Check> checks(columns.size());
        size_t rowWidth = 0;
        for (size_t column = 0; column < columns.size(); ++column)
        {
            const Column& c = columns[column];
            Check& check = checks[column];
            check.kind = c.kind;
            check.width = tables.Width(c);
            check.limit = c.kind == kTable ? tables.rows[c.argument] + 1 : 0;
            check.tagBits = 0;
            check.tagCount = 0;
            if (c.kind == kCoded)
            {
                const CodedIndex& coded = kCodedIndices[c.argument];
                check.tagBits = uint32_t(coded.tagBits);
                check.tagCount = uint32_t(coded.tables.size());
                for (uint32_t tag = 0; tag < check.tagCount; ++tag)
                    check.tagRows[tag] = coded.tables[tag] >= 0 ? int64_t(tables.rows[coded.tables[tag]]) : -1;
            }
            rowWidth += check.width;
        }
        // Vouches for each row read below. Dividing keeps a huge row count from overflowing a
        // product: with 100 bytes left and rows of 14, at most 7 rows pass. The min keeps the
        // subtraction from wrapping when the cursor is past the end.
        if (tables.rows[table] != 0 && (rowWidth == 0 || tables.rows[table] > (tablesSize - std::min(cursor, tablesSize)) / rowWidth))
            return Fail(damage, "metadata tables extend past their stream");
        const int signatureColumn = SignatureColumn(table);
        for (uint32_t row = 0; row < tables.rows[table]; ++row)
        {
            for (size_t column = 0; column < checks.size(); ++column)
            {
                const Check& c = checks[column];
                const uint32_t value = c.width == 2 ? Read16(d, tablesOffset + cursor) : Read32(d, tablesOffset + cursor);
                cursor += c.width;
                bool inRange = true;
                switch (c.kind)
                {
                case k2:
                case k4: break;
                // 0 means no string and passes even when the file has no string heap; the blob
                // case does the same.
                case kString: inRange = value == 0 || value < tables.stringHeap; break;
                // GUID indices count entries of 16 bytes from 1, so a heap of 32 bytes allows 0, 1
                // and 2. The product is taken in 64 bits so that it cannot wrap.
                case kGuid: inRange = value == 0 || uint64_t(value) * 16 <= tables.guidHeap; break;
                case kBlob: inRange = value == 0 || value < tables.blobHeap; break;
                // For a table of 10 rows, 0 to 11 pass.
                case kTable: inRange = value <= c.limit; break;
                case kCoded:
                {
                    const uint32_t tag = value & ((1u << c.tagBits) - 1);
                    // A TypeDefOrRef value of 9 has tag 1, TypeRef, and row 2, so it needs at
                    // least 2 TypeRef rows. Unlike a plain table column, a coded index gets no row
                    // past the end. The tag is tested first because it indexes tagRows.
                    inRange = tag < c.tagCount && c.tagRows[tag] >= 0 && int64_t(value >> c.tagBits) <= c.tagRows[tag];
                    break;
                }
                }
                if (!inRange)
                {
                    damage = FormatString("index out of range in metadata table 0x%02X, row %u", table, unsigned(row + 1));
                    return false;
                }
                if (int(column) == signatureColumn)
                {
                    size_t blob = 0, length = 0;
                    // The order matters: the first call sets blob and length, and only a long
                    // enough blob has a first byte to judge. An index of 0 was in range above, but
                    // if it leads to an empty blob it is refused here.
                    if (!ReadAssemblyBlob(d, tables.blobHeapOffset, tables.blobHeap, value, blob, length) ||
                        length < MinimumSignatureLength(table) || !SignatureKindMatches(table, uint8_t(d[blob])))
                    {
                        damage = FormatString("bad signature in metadata table 0x%02X, row %u", table, unsigned(row + 1));
                        return false;
                    }
                    // Rows are numbered from 1 as in the messages, and the offset is the file
                    // position just after the length prefix.
                    if (signatures != nullptr)
                        signatures->push_back(AssemblySignature{table, row + 1, blob, length});
                }
                // A method body lies in a section and its header's code size fits there.
                if (table == kMethodDef && column == 0 && value != 0)
                {
                    size_t body = 0;
                    // One byte is mapped first, because the header's size is known only from its
                    // low two bits.
                    if (!MapRVA(sections, value, 1, body))
                        return Fail(damage, "method body outside the sections");
                    const uint8_t first = uint8_t(d[body]);
                    uint64_t extent = 0;
                    // A tiny header is one byte with the code size in its upper six bits: 0x2A
                    // gives 10 bytes of code and an extent of 11. A fat one takes 12 bytes and
                    // holds the code size at offset 4, so all 12 must be mapped before it is read.
                    if ((first & 3) == 2)
                        extent = 1 + (first >> 2);
                    else if ((first & 3) == 3 && MapRVA(sections, value, 12, body))
                        extent = 12 + uint64_t(Read32(d, body + 4));
                    else
                        return Fail(damage, "bad method body header");
                    // The 64-bit extent is tested before it is narrowed: a code size of 0xFFFFFFFF
                    // plus 12 would otherwise shrink to 11 and pass.
                    if (extent > 0xFFFFFFFFu || !MapRVA(sections, value, uint32_t(extent), body))
                        return Fail(damage, "method body outside the sections");
                }
            }
        }
    }
    return true;
}
