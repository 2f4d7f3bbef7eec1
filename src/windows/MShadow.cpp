#include "windows/MShadow.h"

namespace Vesk {

int MShadow::s_bHasInit = 0;

MShadow::MShadow()
    : m_pManager(nullptr), m_hShadowWnd(nullptr), m_OriParentProc(nullptr), m_nStatus(0), m_bImageMode(0),
      m_bShowShadow(0), m_bDisableShadow(0), m_pShadowImage(nullptr), m_nShadowImageWidth(0),
      m_nShadowImageHeight(0), m_nDarkness(150), m_nSharpness(5), m_nSize(0), m_nxOffset(5), m_nyOffset(5),
      m_dwLastSize(0), m_bPendingUpdate(0), m_clrShadow(0), m_nShadowImageID(0), m_rcShadowCorner{ 0, 0, 0, 0 }
{
}
MShadow::MShadow(const MShadow&) : MShadow() {}
MShadow& MShadow::operator=(const MShadow&) { return *this; }
MShadow::~MShadow() { delete m_pShadowImage; }
void MShadow::Create(PaintManager*) {}
void MShadow::DisableShadow(int bDisable) { m_bDisableShadow = bDisable; }
int MShadow::SetSize(int) { return 0; }
int MShadow::SetSharpness(unsigned int) { return 0; }
int MShadow::SetDarkness(unsigned int) { return 0; }
int MShadow::SetPosition(int, int) { return 0; }
int MShadow::SetColor(unsigned long) { return 1; }
int MShadow::SetShadowCorner(RECT) { return 0; }
int MShadow::SetImage(const wchar_t*) { return 0; }
int MShadow::SetImage(unsigned int) { return 0; }
int MShadow::CopyShadow(MShadow*) { return 1; }
int MShadow::Initialize(HINSTANCE, bool) { return 0; }
void MShadow::Update(HWND) {}
void MShadow::MakeShadow(UINT32*, HWND, RECT*) {}
unsigned long MShadow::PreMultiply(unsigned long, unsigned char) { return 0; }
LRESULT CALLBACK MShadow::ParentProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam) { return DefWindowProcW(hWnd, uMsg, wParam, lParam); }
std::map<HWND, MShadow*>& MShadow::GetShadowMap() { static std::map<HWND, MShadow*> s_map; return s_map; }

} // namespace Vesk
