# Warnings are on for every build; turning them into errors is a choice (CI and scripts/test.sh make it), so a
# packager on a newer compiler is not stopped by a warning that compiler invented.
option(SPOOK_WERROR "Treat compiler warnings as errors" OFF)

# Designated initializers that leave members at their defaults are intended, not a mistake.
add_compile_options(-Wall -Wextra -Wshadow -Wpedantic -Wno-missing-field-initializers)
if(SPOOK_WERROR)
  add_compile_options(-Werror)
endif()
