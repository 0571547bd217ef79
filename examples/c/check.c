/* Checks the numbers given on the command line, then makes three from a seed.
 *
 *     cc check.c $(pkg-config --cflags --libs varnolt) -o check
 *     ./check A123456789 a123456788
 */
#include <varnolt/varnolt.h>

#include <stdio.h>
#include <string.h>

int main(int argc, char **argv)
{
    for (int i = 1; i < argc; ++i) {
        varnolt_reading reading = VARNOLT_READING_INIT;
        varnolt_read(argv[i], strlen(argv[i]), &reading);
        if (reading.valid)
            printf("%s valid: %s, %s\n", reading.number, reading.region_name, varnolt_kind_code(reading.kind));
        else
            printf("%s invalid: %s\n", argv[i], varnolt_reason_code(reading.reason));
    }

    varnolt_generation options = VARNOLT_GENERATION_INIT;
    options.regions = "A,F";
    options.kind = VARNOLT_KIND_NATIONAL_ID;
    options.seed = 42;
    char numbers[3][VARNOLT_NUMBER_SIZE];
    int status = varnolt_generate(&options, 3, numbers[0], sizeof numbers);
    if (status != VARNOLT_OK) {
        fprintf(stderr, "%s\n", varnolt_status_message(status));
        return 1;
    }
    for (int i = 0; i < 3; ++i)
        puts(numbers[i]);
    return 0;
}
