// The player program's start-up list of shared libraries, read from its dynamic section: the
// libraries that only video, downloads, sound files, networking, hashes, mesh strips and image
// decoding use load on first use, not at start, and the window library, which the program opens
// itself, is not in it either.
#include <gtest/gtest.h>

#include <elf.h>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace
{
    // The DT_NEEDED names of a 64-bit ELF file; empty when it cannot be read as one.
    std::vector<std::string> NeededLibraries(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::vector<std::string> needed;
        if (bytes.size() < sizeof(Elf64_Ehdr) || std::memcmp(bytes.data(), ELFMAG, SELFMAG) != 0 || bytes[EI_CLASS] != ELFCLASS64)
            return needed;
        Elf64_Ehdr header;
        std::memcpy(&header, bytes.data(), sizeof header);
        std::vector<Elf64_Shdr> sections(header.e_shnum);
        if (header.e_shoff + sections.size() * sizeof(Elf64_Shdr) > bytes.size())
            return needed;
        std::memcpy(sections.data(), bytes.data() + header.e_shoff, sections.size() * sizeof(Elf64_Shdr));
        for (const Elf64_Shdr& section : sections)
        {
            if (section.sh_type != SHT_DYNAMIC || section.sh_link >= sections.size())
                continue;
            const Elf64_Shdr& strings = sections[section.sh_link];
            for (size_t at = section.sh_offset; at + sizeof(Elf64_Dyn) <= section.sh_offset + section.sh_size && at + sizeof(Elf64_Dyn) <= bytes.size(); at += sizeof(Elf64_Dyn))
            {
                Elf64_Dyn entry;
                std::memcpy(&entry, bytes.data() + at, sizeof entry);
                if (entry.d_tag == DT_NULL)
                    break;
                if (entry.d_tag == DT_NEEDED && strings.sh_offset + entry.d_un.d_val < bytes.size())
                    needed.emplace_back(bytes.c_str() + strings.sh_offset + entry.d_un.d_val);
            }
        }
        return needed;
    }

    TEST(PlayerLink, LibrariesUnusedBeforeTheFirstFrameAreNotInTheStartUpList)
    {
        const std::vector<std::string> needed = NeededLibraries(VIREO_PLAYER_PROGRAM);
        ASSERT_FALSE(needed.empty()) << VIREO_PLAYER_PROGRAM << " has no dynamic section";
        bool hasGL = false;
        for (const std::string& library : needed)
        {
            hasGL = hasGL || library.rfind("libEGL.so", 0) == 0;
            // The window library's dependencies (sound servers, X11, Wayland) would lengthen
            // every symbol look-up of the GL driver's loading.
            // Networking, hashes, mesh strips and the PNG and JPEG decoders are not used before
            // the first frame either, and each library of the list is searched by all of them.
            for (const char* lazy : {"libavformat.so", "libavcodec.so", "libswscale.so", "libavutil.so", "libcurl.so",
                                     "libsndfile.so", "libopenmpt.so", "libSDL2", "libenet.so", "libnettle.so",
                                     "libmeshoptimizer.so", "libpng16.so", "libjpeg.so"})
                EXPECT_NE(library.rfind(lazy, 0), 0u) << library << " loads at start-up";
        }
        // The GL entry points are needed at once.
        EXPECT_TRUE(hasGL);
    }
}
