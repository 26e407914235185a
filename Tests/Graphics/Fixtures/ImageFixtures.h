#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Image files written by the tests themselves, with libpng and libjpeg.
namespace ImageFixtures
{
    struct CPNG
    {
        int m_Width = 1;
        int m_Height = 1;
        // PNG_COLOR_TYPE_...
        int m_ColorType = 2;
        int m_BitDepth = 8;
        bool m_Interlaced = false;
        // One value per sample, row by row (grey; grey, alpha; R, G, B; R, G, B, A; or palette indexes), at the bit
        // depth; packed into bytes by the writer.
        std::vector<unsigned> m_Samples;
        // R, G, B per entry.
        std::vector<unsigned char> m_Palette;
        // Alpha per palette entry.
        std::vector<unsigned char> m_Transparency;
    };

    std::vector<unsigned char> EncodePNG(const CPNG& png);

    // components 1 (grey) or 3 (R, G, B), samples row by row.
    std::vector<unsigned char> EncodeJPEG(int width, int height, int components,
                                          const std::vector<unsigned char>& samples, int quality = 95);

    void WriteFile(const std::string& path, const std::vector<unsigned char>& bytes);

    // The signature and an IHDR chunk for a size, then an empty IDAT and an IEND, with correct CRCs.
    std::vector<unsigned char> PNGHeaderOnly(std::uint32_t width, std::uint32_t height);
    // A JPEG's SOI and a start of frame for a size, as far as a decoder reads before it allocates.
    std::vector<unsigned char> JPEGHeaderOnly(std::uint16_t width, std::uint16_t height);

    // A folder of its own under the temporary folder, removed with everything in it.
    class CTemporaryFolder
    {
    public:
        CTemporaryFolder();
        ~CTemporaryFolder();
        CTemporaryFolder(const CTemporaryFolder&) = delete;
        CTemporaryFolder& operator=(const CTemporaryFolder&) = delete;

        std::string Path(const std::string& name) const { return m_Path + "/" + name; }

    private:
        std::string m_Path;
    };
} // namespace ImageFixtures
