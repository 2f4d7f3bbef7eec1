#include "Vesk.h"
#include "Storm.h"

int main()
{
    return 0;
}
