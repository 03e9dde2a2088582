/* A small library in the shape of a skinning kit: exports by name and by ordinal only, absolute
   addresses in its data (so a relocation table), and an import from helper.dll. */
__declspec(dllimport) int HelperValue(void);

static int attached;
int colours[3] = {0x1847B3, 0xFFFFFF, 0};

int SkinH_AttachRes(const void* theme, int size, const char* password, int hue, int saturation,
                    int brightness);
int SkinH_AdjustHSV(int hue, int saturation, int brightness);
int SkinH_DetachEx(void* window);
int SkinH_Hidden(void);

/* Every entry here is an absolute address the loader must move with the image. */
void* table[] = {&attached, &colours[1], (void*)SkinH_AttachRes, (void*)SkinH_AdjustHSV};

int __stdcall KitEntry(void* instance, unsigned long reason, void* reserved) {
  (void)instance;
  (void)reserved;
  attached = (int)reason;
  return 1;
}

int SkinH_AttachRes(const void* theme, int size, const char* password, int hue, int saturation,
                    int brightness) {
  (void)theme;
  (void)password;
  return size + hue + saturation + brightness + HelperValue();
}

int SkinH_AdjustHSV(int hue, int saturation, int brightness) {
  return colours[0] + hue + saturation + brightness;
}

int SkinH_DetachEx(void* window) { return window != 0; }

int SkinH_Hidden(void) { return attached; }
