#include "cmn/framework/ADesign.h"

bool ADesign::OnNewDocument()
{
    return platform::Document::OnNewDocument();
}

void ADesign::DeleteContents()
{
    platform::Document::DeleteContents();
}

bool ADesign::SaveModified()
{
    return platform::Document::SaveModified();
}
