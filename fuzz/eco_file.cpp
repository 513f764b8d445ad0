// Reads the input as an ECO file: every record through the record reader, whose
// records must add up to the input byte for byte, then an import of the file into a
// small design with nets, net classes and design attributes.
#include "cmn/model/objects/AttrMgr.h"
#include "cmn/model/objects/AttrReg.h"
#include "cmn/model/objects/Net.h"
#include "cmn/model/objects/NetClass.h"
#include "cmn/model/objects/NetClassMgr.h"
#include "cmn/model/objects/NetMgr.h"
#include "cmn/model/objects/StyleMgr.h"
#include "cmn/rules/DesignChangeEvent.h"
#include "cmn/rules/EcoMgr.h"
#include "cmn/rules/EcoRecordReader.h"
#include "cmn/rules/ObserverMgr.h"
#include "fuzz/FuzzSupport.h"
#include "platform/FileSystem.h"
#include "testsupport/ActiveContextWriter.h"
#include "testsupport/FakeDesign.h"
#include "testsupport/FixedAnswerEcoMgr.h"
#include "testsupport/TextStyleStandIn.h"

#include <cstdio>
#include <string>

namespace {

// A small design to import into: it points the base's manager pointers at its own members, makes
// itself the active design and starts with three named nets. Each input gets a new one, so nets an
// import changes do not carry over to the next.
class Design : public testsupport::FakeDesign {
public:
    explicit Design(EcoMgr* eco)
    {
        netMgr.InitDefault(false);
        classMgr.InitDefault(false);
        styleMgr.InitWithBuiltInStyle(new testsupport::TestTextStyle("PLAIN"));
        nets = &netMgr;
        classes = &classMgr;
        attrs = &designAttrs;
        textStyles = &styleMgr;
        observerMgr = &observers;
        ecoMgr = eco;
        testsupport::SetActiveDesign(this);
        const char* names[] = {"VCC", "GND", "CLK"};
        for (const char* name : names) {
            Net* net = netMgr.CreateNet();
            net->id = netMgr.GetFreeId();
            net->SetName(name);
            netMgr.Add(net);
        }
    }
    // Unhooks the design while its managers still exist, since members are destroyed only after
    // this body; the ECO manager belongs to the caller.
    ~Design() override
    {
        ecoMgr = nullptr;
        testsupport::SetActiveDesign(nullptr);
    }

    ObserverMgr observers;
    StyleMgr styleMgr{this};
    NetMgr netMgr;
    NetClassMgr classMgr;
    AttrMgr designAttrs;
};

// Reads the file record by record; the records' lines must be the whole file.
void CheckRecords(const std::string& path, std::size_t size)
{
    std::FILE* file = platform::OpenFile(path.c_str(), "r");
    if (!file)
        return;
    rules::EcoRecordText record;
    int lineNo = 0;
    std::size_t total = 0;
    while (EcoMgr::ReadEcoLine(file, &record, &lineNo)) {
        // The raw text has to include line ends for the sum to match: a file of "A\nB\n" must add
        // up to 4.
        total += record.raw.size();
        // Starts past the first token, so a record with one token or none splits nothing; the
        // parts are discarded, as only the splitting itself is exercised.
        for (std::size_t i = 1; i < record.tokens.size(); ++i) {
            std::string component;
            std::string pin;
            rules::SplitPinReference(record.tokens[i], &component, &pin);
        }
    }
    std::fclose(file);
    if (total != size)
        __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::Quiet();
    // Runs once per process, however many inputs follow.
    static const bool registry = [] {
        AttrReg::Initialize();
        return true;
    }();
    (void)registry;
    // The selector is not part of the file, so the byte count is checked against split.size, not
    // size.
    const fuzz::Split split = fuzz::SplitSelector(data, size);
    const std::string path = fuzz::ScratchFile("CHANGE.ECO", split.data, split.size);
    CheckRecords(path, split.size);

    // The selector's low bit sets the flag: 3 gives true, 2 gives false.
    testsupport::FixedAnswerEcoMgr eco((split.selector & 1) != 0);
    if (!eco.InitKeywords())
        __builtin_trap();
    // Declared after eco, so it is destroyed first and its pointer to eco never dangles.
    Design design(&eco);
    eco.ImportEcoFile(path.c_str());
    return 0;
}
