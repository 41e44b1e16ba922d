// CImageProfileCmd: assigns the input profile of the current image, and for a composite PostScript
// image of each of its RGB and CMYK parts, as one undoable step. The profile chooser picks the file
// (or the embedded profile); Apply swaps the old and the new choice, so that undo and redo call it
// again.
#pragma once

#include "app/items_apply_cmd.h"
#include "platform/base/cstring.h"

#include <vector>

class CAbstImg;
class CCombiBitim;
class CJobDoc;

class CImageProfileCmd : public CItemsApplyCmd {
public:
    explicit CImageProfileCmd(CCommandDoc* document);

    // A current item whose image (a tile's: its tile group's source image) is RGB or CMYK.
    static BOOL CanExecute(const CJobDoc& document);
    // The parts of a composite image in its own order, with null for a part without an image;
    // empty for any other image.
    static std::vector<CAbstImg*> PartImages(CAbstImg& image);

    void Execute() override;
    void Apply() override;

    // The chooser for the first item's image; 1 on OK.
    int ChooseSingle();
    // The loop over the parts of a composite image until the operator cancels; 1 when anything
    // was chosen.
    int ChooseForParts(CCombiBitim& image);

    const CString& GetNewPath() const { return m_newPath; }
    const CString& GetOldPath() const { return m_oldPath; }
    int GetNewUseEmbedded() const { return m_newUseEmbedded; }
    const std::vector<CString>& GetNewPartPaths() const { return m_newPartPaths; }

private:
    // Runs the chooser for image with the file name of path in the input folder of the image's
    // colour model; OK puts the chosen path in path (and the use-embedded check in useEmbedded
    // when given). FALSE on Cancel and for an image without an input folder.
    BOOL RunChooser(CAbstImg& image, CString& path, int* useEmbedded);

    CString m_oldPath;
    CString m_newPath;
    std::vector<CString> m_oldPartPaths;
    std::vector<CString> m_newPartPaths;
    int m_oldUseEmbedded = 0;
    int m_newUseEmbedded = 0;
};
