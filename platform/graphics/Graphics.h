#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "formats/PictureFormat.h"
#include "formats/bmp/BmpImage.h"
#include "platform/graphics/PictureSize.h"
#include "support/Exceptions.h"
#include "support/TColor.h"

// Pictures and their canvas, with no tie to any window system: the window layer's image control
// shows a TPicture and listens to its change hooks.

// What a canvas reads outside its picture: no pixel has this colour, since pixels keep the high
// byte 0.
constexpr TColor NoPixelColour = 0xFFFFFFFF;

// The colour kept in a TColor: 0x00BBGGRR.
constexpr TColor RGBToColor(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    return static_cast<TColor>(r) | (static_cast<TColor>(g) << 8) | (static_cast<TColor>(b) << 16);
}

class TCanvas;

// A picture whose stored values the colours of a canvas cannot carry: moved as colours and saved,
// it would come back changed. The message says why, in a sentence.
class EColoursLoseValues : public EInvalidGraphic {
  public:
    using EInvalidGraphic::EInvalidGraphic;
};

class TGraphic {
  public:
    virtual ~TGraphic() = default;
    virtual std::int32_t Width() const = 0;
    virtual std::int32_t Height() const = 0;
    // Writes the graphic to `fileName` in its own format, atomically.
    virtual void SaveToFile(const std::string& fileName) const = 0;
    virtual std::unique_ptr<TGraphic> Clone() const = 0;
};

// A Windows bitmap: the decoded file and its pixel access. It also holds the pictures of the
// format table's other formats, as stored values whose colours its canvas moves.
class TBitmap : public TGraphic {
  public:
    TBitmap();
    explicit TBitmap(bmp::Image image);
    ~TBitmap() override;
    TBitmap(const TBitmap&) = delete;
    TBitmap& operator=(const TBitmap&) = delete;

    // A BMP file, written back by SaveToFile with only its pixels changed.
    void LoadFromFile(const std::string& fileName);
    // A file that must be of `format` (BMP files take the other LoadFromFile), kept to be written
    // back as the command line writes it: in its own format where the program writes that format
    // exactly, else as the format table says (formats::FormatWrittenFor), with every chunk, profile
    // and palette entry it keeps. Throws EColoursLoseValues when the canvas's colours cannot carry
    // its samples (more than 8 bits, an alpha that differs from pixel to pixel), and the reader's
    // errors.
    void LoadFromFile(const std::string& fileName, const formats::PictureFormat& format);
    std::int32_t Width() const override;
    std::int32_t Height() const override;
    // In SavedFormat, whatever the name's extension.
    void SaveToFile(const std::string& fileName) const override;
    std::unique_ptr<TGraphic> Clone() const override;
    // The format SaveToFile writes: BMP for a BMP file and a bitmap made in memory.
    const formats::PictureFormat& SavedFormat() const;

    const bmp::Image& Image() const;
    // Why showing the pixels as colours and storing those colours back would change a stored
    // value, or "" when it would not: a colour channel wider than 8 bits, or two palette entries
    // of one colour that pixels both use.
    std::string WhyColoursChangeValues() const;
    TCanvas& Canvas();
    // Writes what every pixel shows as 0xFFRRGGBB, row by row from the top, each row starting
    // `stride` pixels after the one before; the rows must hold Width() pixels.
    void CopyOpaqueRgb(std::uint32_t* pixels, std::size_t stride) const;
    // The same for `rows` rows from `firstRow` on, the first of them written at `pixels`.
    void CopyOpaqueRgbRows(std::int32_t firstRow, std::int32_t rows, std::uint32_t* pixels,
                           std::size_t stride) const;
    // The colours the canvas reads in `columns` whole columns from `firstColumn` on, column after
    // column, each from the top: (firstColumn + c, row) goes to colours[c * Height() + row], which
    // must have room for them all. Reads only, so several threads may call it at once.
    void ReadColumns(std::int32_t firstColumn, std::int32_t columns,
                     std::span<TColor> colours) const;

  private:
    friend class TCanvas;

    // A picture whose stored values the colours of a canvas cannot carry: moved as colours and
    // saved, it would come back changed. The message says why, in a sentence.
    class EColoursLoseValues : public EInvalidGraphic {
      public:
        using EInvalidGraphic::EInvalidGraphic;
    };
    struct State;
    std::unique_ptr<State> state_;
};

// A graphic kept as the bytes of its file: checked and measured on loading, never drawn or edited,
// so its own bytes are the file to write back.
class TStoredGraphic : public TGraphic {
  public:
    std::int32_t Width() const override { return width_; }
    std::int32_t Height() const override { return height_; }
    void SaveToFile(const std::string& fileName) const override;

  protected:
    // Keeps every byte of the file with the size `measure` finds in them; `measure` throws for a
    // file that is not of its kind, and nothing changes then.
    void LoadMeasured(const std::string& fileName,
                      PictureSize (*measure)(std::span<const std::uint8_t> file));

  private:
    std::int32_t width_ = 0;
    std::int32_t height_ = 0;
    std::vector<std::uint8_t> bytes_;
};

// An icon, measured by its first image.
class TIcon : public TStoredGraphic {
  public:
    void LoadFromFile(const std::string& fileName);
    std::unique_ptr<TGraphic> Clone() const override;
};

// A placeable WMF or an EMF, measured at 96 pixels per inch.
class TMetafile : public TStoredGraphic {
  public:
    void LoadFromFile(const std::string& fileName);
    std::unique_ptr<TGraphic> Clone() const override;
};

// Single-pixel access to a bitmap, in TColor.
class TCanvas {
  public:
    // NoPixelColour outside the picture.
    TColor GetPixel(std::int32_t x, std::int32_t y) const;
    // Stores the value that shows `colour` (keeping alpha); fires OnPixelWritten. The colour's
    // high byte is ignored. Outside the picture nothing is written and nothing fires.
    void SetPixel(std::int32_t x, std::int32_t y, TColor colour);

    // Called after every SetPixel with the place and the colour now shown there.
    std::function<void(std::int32_t x, std::int32_t y, TColor colour)> OnPixelWritten;

    // A hint that (x, y) will be written soon: its memory is fetched ahead, here and through
    // OnPixelToBeWritten, so that writes scattered over a large picture do not each wait for
    // memory in turn. Changes nothing; outside the picture it does nothing.
    void PrefetchPixel(std::int32_t x, std::int32_t y) const;
    std::function<void(std::int32_t x, std::int32_t y)> OnPixelToBeWritten;

  private:
    friend class TBitmap;
    explicit TCanvas(TBitmap& owner);
    TBitmap& owner_;
};

// Holds one graphic of any kind, chosen on loading by the file name's extension.
class TPicture {
  public:
    TPicture();
    ~TPicture();
    TPicture(const TPicture&) = delete;
    TPicture& operator=(const TPicture&) = delete;

    // "bmp" -> TBitmap, "ico" -> TIcon, "wmf"/"emf" -> TMetafile, and the extensions of every
    // other format of the format table ("png", "jpg", ...) -> TBitmap, compared without regard to
    // case. Anything else, a missing or unreadable file or content that does not match throws an
    // Exception (EColoursLoseValues among them) and leaves the picture as it was.
    void LoadFromFile(const std::string& fileName);
    // The size the headers of a file that loads as a bitmap claim, read without its palette or
    // pixels (a small file may claim a picture of gigabytes); nothing for the other kinds, which
    // loading measures cheaply. Throws what LoadFromFile throws for a file it cannot open, whose
    // headers are broken or whose content is of another format than its name says.
    static std::optional<PictureSize> SizeFromHeaders(const std::string& fileName);
    // Copies the other picture's graphic (or emptiness) into this one.
    void Assign(const TPicture& other);
    // Moves the other picture's graphic (or emptiness) into this one without copying it, leaving
    // the other empty; both pictures' OnChange fire, the other's first. A bitmap keeps its canvas.
    void TakeFrom(TPicture& other);

    std::int32_t Width() const;   // 0 while empty
    std::int32_t Height() const;  // 0 while empty
    TGraphic* Graphic() const;    // null while empty
    // A picture holding nothing writes nothing.
    void SaveToFile(const std::string& fileName) const;

    // The bitmap's canvas; throws EInvalidOperation("Can only modify an image if it contains a
    // bitmap") for an icon, a metafile or an empty picture.
    TCanvas& Canvas();
    // The bitmap held; throws as Canvas does for anything else.
    TBitmap& Bitmap();

    // Called after the graphic was replaced (load, assign).
    std::function<void()> OnChange;

  private:
    std::unique_ptr<TGraphic> graphic_;
};
