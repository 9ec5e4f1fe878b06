#include "Startup.h"

#include "Application.h"
#include "Unit1.h"

void StartTorvelle() {
    Application->Initialize();
    Application->SetTitle("Torvelle");
    Application->CreateForm(Form1);
}
