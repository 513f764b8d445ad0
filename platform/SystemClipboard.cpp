/*
 * Trades data between the program and Qt's clipboard through one shared state: the names behind
 * registered format numbers, the window that has the clipboard open, the pictures held inside the
 * program and the copies handed to readers. An exchange runs OpenClipboard, then reads or
 * EmptyClipboard and writes, then CloseClipboard, which frees what reading handed out. Opening
 * fails without a GUI application, so the calls that first check for an open clipboard use
 * Desktop() without a null test.
 */
#include "platform/SystemClipboard.h"

#include "platform/EnhMetafile.h"
#include "platform/LittleEndian.h"
#include "platform/WinMetafile.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace platform {
namespace {

constexpr ClipboardFormat kFirstRegisteredFormat = 0xC000;

struct ClipboardState {
    std::vector<std::string> names;
    WindowHandle openedBy = nullptr;
    std::vector<GlobalHandle> readCopies;
    GlobalHandle metafilePict = 0;
    GlobalHandle enhMetafile = 0;
    // Pictures made from the desktop's metafile bytes while the clipboard is open.
    std::vector<std::uint32_t> readPictures;
};

// Enhanced metafiles cross the desktop clipboard as their file bytes.
const QString kEmfMimeType = QStringLiteral("image/x-emf");

ClipboardState& State()
{
    static ClipboardState state;
    return state;
}

// Null under a plain QCoreApplication or before an application object exists, as Qt's clipboard
// needs a QGuiApplication.
QClipboard* Desktop()
{
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) ? QGuiApplication::clipboard() : nullptr;
}

// The pointer goes into the names vector, so a later registration may invalidate it. With two
// names known, 0xC001 finds the second and 0xC002 gives null.
const std::string* RegisteredName(ClipboardFormat format)
{
    const std::vector<std::string>& names = State().names;
    if (format < kFirstRegisteredFormat || format - kFirstRegisteredFormat >= names.size())
        return nullptr;
    return &names[format - kFirstRegisteredFormat];
}

// The name "Rich Text" becomes "application/x-tirvo-Rich-Text"; the case of letters is kept.
QString MimeType(const std::string& name)
{
    std::string type = "application/x-tirvo-";
    for (char c : name) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        type += plain ? c : '-';
    }
    return QString::fromLatin1(type.c_str());
}

void DropPictures()
{
    if (const std::uint8_t* pict = GlobalLock(State().metafilePict)) {
        // The metafile handle sits in bytes 12 to 15 of the block, so it is read and its picture
        // deleted before the block is freed.
        if (GlobalSize(State().metafilePict) >= 16)
            DeleteWinMetafile(ReadLE32(pict + 12));
        GlobalUnlock(State().metafilePict);
    }
    DeleteEnhMetafile(State().enhMetafile);
    GlobalFree(State().metafilePict);
    State().metafilePict = 0;
    State().enhMetafile = 0;
}

// Copies desktop bytes into a new block and notes it in readCopies, from where CloseClipboard
// frees it.
GlobalHandle CopyOut(const QByteArray& bytes)
{
    const GlobalHandle handle = GlobalAlloc(static_cast<std::size_t>(bytes.size()));
    std::uint8_t* data = GlobalLock(handle);
    if (!data) {
        GlobalFree(handle);
        return 0;
    }
    std::memcpy(data, bytes.constData(), static_cast<std::size_t>(bytes.size()));
    GlobalUnlock(handle);
    State().readCopies.push_back(handle);
    return handle;
}

bool Publish(const std::string& name, GlobalHandle data)
{
    QClipboard* desktop = Desktop();
    const std::uint8_t* bytes = GlobalLock(data);
    if (!desktop || !bytes)
        return false;
    auto mime = new QMimeData;
    // setMimeData replaces the whole clipboard content, so the formats already there are copied
    // first; without this a second format would erase the one set just before it.
    if (const QMimeData* current = desktop->mimeData()) {
        for (const QString& type : current->formats())
            mime->setData(type, current->data(type));
    }
    mime->setData(MimeType(name),
                  QByteArray(reinterpret_cast<const char*>(bytes), static_cast<qsizetype>(GlobalSize(data))));
    GlobalUnlock(data);
    desktop->setMimeData(mime);
    return true;
}

}  // namespace

ClipboardFormat RegisterClipboardFormat(const char* name)
{
    if (!name || !*name)
        return 0;
    // A name's position is its number, so names are appended and not reordered: the first gets
    // 0xC000, the second 0xC001.
    std::vector<std::string>& names = State().names;
    auto known = std::find(names.begin(), names.end(), name);
    if (known == names.end())
        known = names.insert(names.end(), name);
    return kFirstRegisteredFormat + static_cast<ClipboardFormat>(known - names.begin());
}

bool OpenClipboard(WindowHandle owner)
{
    // A second open fails until the clipboard is closed, even for the same window.
    if (!owner || !Desktop() || State().openedBy)
        return false;
    State().openedBy = owner;
    return true;
}

// Ends the life of the blocks and pictures that GetClipboardData made; pictures set by the program
// stay until they are replaced or the clipboard is emptied.
bool CloseClipboard()
{
    if (!State().openedBy)
        return false;
    for (GlobalHandle copy : State().readCopies)
        GlobalFree(copy);
    State().readCopies.clear();
    for (std::uint32_t picture : State().readPictures)
        DeleteEnhMetafile(picture);
    State().readPictures.clear();
    State().openedBy = nullptr;
    return true;
}

bool EmptyClipboard()
{
    if (!State().openedBy)
        return false;
    DropPictures();
    Desktop()->clear();
    return true;
}

bool IsClipboardFormatAvailable(ClipboardFormat format)
{
    if (format == kMetafilePictFormat)
        return State().metafilePict != 0;
    if (format == kEnhMetafileFormat) {
        const QMimeData* mime = Desktop() ? Desktop()->mimeData() : nullptr;
        return State().enhMetafile != 0 || (mime && mime->hasFormat(kEmfMimeType));
    }
    const std::string* name = RegisteredName(format);
    QClipboard* desktop = Desktop();
    const QMimeData* mime = desktop ? desktop->mimeData() : nullptr;
    return name && mime && mime->hasFormat(MimeType(*name));
}

GlobalHandle GetClipboardData(ClipboardFormat format)
{
    if (!State().openedBy)
        return 0;
    if (format == kMetafilePictFormat)
        return State().metafilePict;
    if (format == kEnhMetafileFormat) {
        // A picture set by the program wins over the desktop's bytes; with neither, enhMetafile is
        // 0 and so is the answer.
        if (State().enhMetafile || !IsClipboardFormatAvailable(format))
            return State().enhMetafile;
        const QByteArray bytes = Desktop()->mimeData()->data(kEmfMimeType);
        const std::uint32_t picture = KeepEnhMetafile(EnhMetafile::FromBytes(
            reinterpret_cast<const std::uint8_t*>(bytes.constData()), static_cast<std::size_t>(bytes.size())));
        if (picture)
            State().readPictures.push_back(picture);
        return picture;
    }
    if (!IsClipboardFormatAvailable(format))
        return 0;
    return CopyOut(Desktop()->mimeData()->data(MimeType(*RegisteredName(format))));
}

bool SetClipboardData(ClipboardFormat format, GlobalHandle data)
{
    // Ownership has passed even on failure, and a metafile handle is no memory block, so the two
    // kinds are released differently.
    if (!State().openedBy || !data) {
        if (format == kEnhMetafileFormat)
            DeleteEnhMetafile(data);
        else
            GlobalFree(data);
        return false;
    }
    if (format == kMetafilePictFormat) {
        GlobalFree(State().metafilePict);
        State().metafilePict = data;
        return true;
    }
    if (format == kEnhMetafileFormat) {
        DeleteEnhMetafile(State().enhMetafile);
        State().enhMetafile = data;
        // The handle stays for readers in this program, while a copy of its bytes joins the
        // formats already on the desktop.
        if (const auto picture = EnhMetafileOf(data)) {
            auto mime = new QMimeData;
            if (const QMimeData* current = Desktop()->mimeData()) {
                for (const QString& type : current->formats())
                    mime->setData(type, current->data(type));
            }
            mime->setData(kEmfMimeType, QByteArray(reinterpret_cast<const char*>(picture->Bytes().data()),
                                                   static_cast<qsizetype>(picture->Bytes().size())));
            Desktop()->setMimeData(mime);
        }
        return true;
    }
    const std::string* name = RegisteredName(format);
    const bool published = name && Publish(*name, data);
    // Qt got its own copy of the bytes, so the block is freed on success and failure alike.
    GlobalFree(data);
    return published;
}

}  // namespace platform
