// Splitting of the argument vector into groups, option parsing by definition,
// library option routing, log level and the report file.

#include "EngineInternal.h"
#include "HvcEncoder.h"

#include <cerrno>
#include <cmath>
#include <cstring>
#include <ctime>

static const OptionGroupDef global_group = {"global", nullptr, 0};

// ---- parse context -------------------------------------------------------------
static void init_parse_context(TranscodeContext *ctx, OptionParseContext *octx,
                               const OptionGroupDef *groups, int nb_groups)
{
    static const OptionGroupDef global_group_def = {"global", nullptr, 0};
    memset(octx, 0, sizeof(*octx));
    octx->nb_groups = nb_groups;
    // One list per kind of group. The definitions are pointed at, not copied, so the groups array
    // must outlive octx.
    octx->groups = (OptionGroupList *)av_calloc(octx->nb_groups, sizeof(*octx->groups));
    if (!octx->groups)
        end_run(ctx, 1);
    for (int i = 0; i < octx->nb_groups; i++)
        octx->groups[i].group_def = &groups[i];
    octx->global_opts.group_def = &global_group_def;
    // The global group has no file; the text is set because parse_optgroup prints arg with %s.
    octx->global_opts.arg = "";
    init_opts(ctx);
}

// Frees what split_commandline collected, also after it failed half way. Option keys, values and
// group arguments point into argv and are left alone.
void uninit_parse_context(TranscodeContext *ctx, OptionParseContext *octx)
{
    for (int i = 0; i < octx->nb_groups; i++)
    {
        OptionGroupList *l = &octx->groups[i];
        for (int j = 0; j < l->nb_groups; j++)
        {
            av_freep(&l->groups[j].opts);
            av_dict_free(&l->groups[j].codec_opts);
            av_dict_free(&l->groups[j].format_opts);
            av_dict_free(&l->groups[j].resample_opts);
            av_dict_free(&l->groups[j].sws_dict);
            av_dict_free(&l->groups[j].swr_opts);
        }
        av_freep(&l->groups);
    }
    av_freep(&octx->groups);
    octx->nb_groups = 0;
    // The unfinished group owns only its opts array. Its library options are still in the
    // dictionaries of ctx, which uninit_opts frees.
    av_freep(&octx->cur_group.opts);
    av_freep(&octx->global_opts.opts);
    uninit_opts(ctx);
}

// Puts the default scaler flags into the scaler dictionary. It runs once at the start and again
// after each finished group, so every group starts from bicubic unless its own options replace it.
void init_opts(TranscodeContext *ctx)
{
    av_dict_set(&ctx->sws_dict, "flags", "bicubic", 0);
}

void uninit_opts(TranscodeContext *ctx)
{
    av_dict_free(&ctx->swr_opts);
    av_dict_free(&ctx->sws_dict);
    av_dict_free(&ctx->format_opts);
    av_dict_free(&ctx->codec_opts);
    av_dict_free(&ctx->resample_opts);
}

// Closes the group being collected when its file argument turns up. Options therefore belong to
// the file that follows them: in "-x 1 -i a.mov" the option x goes to the group of a.mov.
static void finish_group(TranscodeContext *ctx, OptionParseContext *octx, int group_idx,
                         const char *arg)
{
    OptionGroupList *l = &octx->groups[group_idx];
    GROW_ARRAY(ctx, l->groups, l->nb_groups);
    OptionGroup *g = &l->groups[l->nb_groups - 1];
    *g = octx->cur_group;
    g->arg = arg;
    g->group_def = l->group_def;
    // The dictionaries move to the group, which uninit_parse_context frees later. The pointers in
    // ctx must then be cleared, or the next file's options would land in this group's dictionaries
    // and both owners would free them.
    g->sws_dict = ctx->sws_dict;
    g->swr_opts = ctx->swr_opts;
    g->codec_opts = ctx->codec_opts;
    g->format_opts = ctx->format_opts;
    g->resample_opts = ctx->resample_opts;

    ctx->codec_opts = nullptr;
    ctx->format_opts = nullptr;
    ctx->resample_opts = nullptr;
    ctx->sws_dict = nullptr;
    ctx->swr_opts = nullptr;
    init_opts(ctx);
    // The opts array now belongs to the stored group; clearing the struct lets the next group
    // start an array of its own.
    memset(&octx->cur_group, 0, sizeof(octx->cur_group));
}

// Records an option without applying it; parse_optgroup applies it later. An option with none of
// the per-file, specifier or offset flags goes to the global group wherever it stands on the
// command line, the others to the group being collected. key and val are not copied, so argv must
// outlive octx.
static void add_opt(TranscodeContext *ctx, OptionParseContext *octx, const OptionDef *opt,
                    const char *key, const char *val)
{
    int global = !(opt->flags & (OPT_PERFILE | OPT_SPEC | OPT_OFFSET));
    OptionGroup *g = global ? &octx->global_opts : &octx->cur_group;
    GROW_ARRAY(ctx, g->opts, g->nb_opts);
    g->opts[g->nb_opts - 1].opt = opt;
    g->opts[g->nb_opts - 1].key = key;
    g->opts[g->nb_opts - 1].val = val;
}

// Compares the whole word, so "-i" separates but "-ix" does not. A group without sep is passed
// over here and is reached only through a bare file name. Returns -1 for no match.
static int match_group_separator(const OptionGroupDef *groups, int nb_groups, const char *opt)
{
    for (int i = 0; i < nb_groups; i++)
    {
        const OptionGroupDef *p = &groups[i];
        if (p->sep && !strcmp(p->sep, opt))
            return i;
    }
    return -1;
}

// Finds a definition by name, with or without a stream specifier: "c:v" matches the entry "c"
// because the rest starts with a colon, while "codec" does not because the rest is "odec". Without
// a match it returns the nameless end entry, never null, so callers test po->name.
const OptionDef *find_option(const OptionDef *po, const char *name)
{
    while (po->name)
    {
        const char *end;
        if (av_strstart(name, po->name, &end) && (!*end || *end == ':'))
            break;
        po++;
    }
    return po;
}

// Sorts argv into groups without setting any option field. Each word is tried as a bare file name,
// a named separator, an entry of the options table, a library option and last a "no" form; the
// first match wins. Groups[0] must be the kind that bare names belong to. After an error octx and
// ctx keep what was collected so far, so uninit_parse_context is still needed.
int split_commandline(TranscodeContext *ctx, OptionParseContext *octx, int argc, char **argv,
                      const OptionDef *options, const OptionGroupDef *groups, int nb_groups)
{
    int optindex = 1;
    // Chosen so that dashdash + 1 cannot equal optindex before a "--" has been seen.
    int dashdash = -2;

    init_parse_context(ctx, octx, groups, nb_groups);
    av_log(nullptr, AV_LOG_DEBUG, "Splitting the commandline.\n");

    while (optindex < argc)
    {
        const char *opt = argv[optindex++], *arg;
        const OptionDef *po;
        int ret;

        av_log(nullptr, AV_LOG_DEBUG, "Reading option '%s' ...", opt);

        if (opt[0] == '-' && opt[1] == '-' && !opt[2])
        {
            // Only the one word after "--" becomes a file name whatever its first character. With
            // "--" at argv[3], dashdash is 4; reading argv[4] moves optindex to 5, which equals
            // dashdash + 1. The word after that is parsed normally again.
            dashdash = optindex;
            continue;
        }
        // unnamed group separators, e.g. output filename
        if (opt[0] != '-' || !opt[1] || dashdash + 1 == optindex)
        {
            finish_group(ctx, octx, 0, opt);
            av_log(nullptr, AV_LOG_DEBUG, " matched as %s.\n", groups[0].name);
            continue;
        }
        opt++;

// Takes the next word and returns from split_commandline itself when that entry is null. The index
// is not checked here, so each use tests optindex against argc first.
#define GET_ARG(arg)                                                                               \
    do                                                                                             \
    {                                                                                              \
        arg = argv[optindex++];                                                                    \
        if (!arg)                                                                                  \
        {                                                                                          \
            av_log(nullptr, AV_LOG_ERROR, "Missing argument for option '%s'.\n", opt);             \
            return AVERROR(EINVAL);                                                                \
        }                                                                                          \
    } while (0)

        // named group separators, e.g. -i
        if ((ret = match_group_separator(groups, nb_groups, opt)) >= 0)
        {
            if (optindex >= argc)
            {
                av_log(nullptr, AV_LOG_ERROR, "Missing argument for option '%s'.\n", opt);
                return AVERROR(EINVAL);
            }
            GET_ARG(arg);
            finish_group(ctx, octx, ret, arg);
            av_log(nullptr, AV_LOG_DEBUG, " matched as %s with argument '%s'.\n", groups[ret].name,
                   arg);
            continue;
        }

        // normal options
        po = find_option(options, opt);
        if (po->name)
        {
            if (po->flags & OPT_EXIT)
            {
                // optional argument, e.g. -h
                arg = optindex < argc ? argv[optindex++] : nullptr;
            }
            else if (po->flags & OPT_NEEDS_ARG)
            {
                if (optindex >= argc)
                {
                    av_log(nullptr, AV_LOG_ERROR, "Missing argument for option '%s'.\n", opt);
                    return AVERROR(EINVAL);
                }
                GET_ARG(arg);
            }
            else
            {
                // A switch takes no word from argv; it is stored with the value that write_option
                // parses as 1.
                arg = "1";
            }
            add_opt(ctx, octx, po, opt, arg);
            av_log(nullptr, AV_LOG_DEBUG, " matched as option '%s' (%s) with argument '%s'.\n",
                   po->name, po->help, arg ? arg : "");
            continue;
        }

        // AVOptions
        if (optindex < argc && argv[optindex])
        {
            // Library options are not added to a group's opts. opt_default checks them at once and
            // keeps them in the dictionaries of ctx until finish_group moves them to the group.
            // The next word is taken as the value even if it starts with a dash.
            ret = opt_default(ctx, nullptr, opt, argv[optindex]);
            if (ret >= 0)
            {
                av_log(nullptr, AV_LOG_DEBUG, " matched as AVOption '%s' with argument '%s'.\n",
                       opt, argv[optindex]);
                optindex++;
                continue;
            }
            else if (ret != AVERROR_OPTION_NOT_FOUND)
            {
                av_log(nullptr, AV_LOG_ERROR, "Error parsing option '%s' with argument '%s'.\n",
                       opt, argv[optindex]);
                return ret;
            }
        }

        // boolean -nofoo options
        if (opt[0] == 'n' && opt[1] == 'o' && (po = find_option(options, opt + 2)) && po->name &&
            po->flags & OPT_BOOL)
        {
            // For "-nofoo" the definition is that of foo, the key keeps its "no" and the value
            // turns the switch off.
            add_opt(ctx, octx, po, opt, "0");
            av_log(nullptr, AV_LOG_DEBUG, " matched as option '%s' (%s) with argument 0.\n",
                   po->name, po->help);
            continue;
        }

        av_log(nullptr, AV_LOG_ERROR, "Unrecognized option '%s'.\n", opt);
        return AVERROR_OPTION_NOT_FOUND;
    }

    // Options after the last file have no group to go to. They are only warned about, and the
    // split still succeeds.
    if (octx->cur_group.nb_opts || ctx->codec_opts || ctx->format_opts || ctx->resample_opts)
        av_log(nullptr, AV_LOG_WARNING, "Trailing options were found on the commandline.\n");

    av_log(nullptr, AV_LOG_DEBUG, "Finished splitting the commandline.\n");
    return 0;
}

// ---- numbers and times ---------------------------------------------------------
double parse_number_or_die(TranscodeContext *ctx, const char *context, const char *numstr, int type,
                           double min, double max)
{
    char *tail;
    const char *error;
    double d = av_strtod(numstr, &tail);
    if (*tail)
        error = "Expected number for %s but found: %s\n";
    else if (d < min || d > max)
        error = "The value for %s was %s which is not within %f - %f\n";
    else if (type == OPT_INT64 && (int64_t)d != d)
        error = "Expected int64 for %s but found %s\n";
    else if (type == OPT_INT && (int)d != d)
        error = "Expected int for %s but found %s\n";
    else
        return d;
    // All messages share this call. Those without %f simply ignore min and max, so context and
    // numstr must stay the first two arguments of every format.
    av_log(nullptr, AV_LOG_FATAL, error, context, numstr, min, max);
    end_run(ctx, 1);
}

// Returns microseconds: with is_duration set, both "90" and "00:01:30" give 90000000. With it zero
// the text is read as a date. Invalid text ends the run.
int64_t parse_time_or_die(TranscodeContext *ctx, const char *context, const char *timestr,
                          int is_duration)
{
    int64_t us;
    if (av_parse_time(&us, timestr, is_duration) < 0)
    {
        av_log(nullptr, AV_LOG_FATAL, "Invalid %s value for %s: %s\n",
               is_duration ? "duration" : "date", context, timestr);
        end_run(ctx, 1);
    }
    return us;
}

// ---- storing one option -----------------------------------------------------------
static int write_option(TranscodeContext *ctx, void *optctx, const OptionDef *po, const char *opt,
                        const char *arg)
{
    VT_ERRBUF;
    void *dst;
    if (po->flags & (OPT_OFFSET | OPT_SPEC))
        dst = (uint8_t *)optctx + po->off;
    else
        dst = (uint8_t *)&ctx->opt + po->off;

    if (po->flags & OPT_SPEC)
    {
        SpecifiedValue **so = (SpecifiedValue **)dst;
        char *p = (char *)strchr(opt, ':');
        // An option with a specifier is a pointer to an array, and its count must be the int
        // directly after that pointer in the struct. Moving or separating these two fields breaks
        // this access.
        int *nb = (int *)(so + 1);
        *so = (SpecifiedValue *)grow_array_impl(ctx, *so, sizeof(**so), nb, *nb + 1);
        // Each use appends an entry instead of replacing one. The specifier is the text after the
        // first colon: "b:v:0" stores "v:0".
        char *spec = av_strdup(p ? p + 1 : "");
        if (!spec)
            return AVERROR(ENOMEM);
        (*so)[*nb - 1].specifier = spec;
        // From here on the type branches write into the new entry, as they would into a plain
        // field.
        dst = &(*so)[*nb - 1].u;
    }

    if (po->flags & OPT_STRING)
    {
        // The copy is made before the old string is freed, so a failed allocation keeps the former
        // value. The field must hold null or a string from the av_malloc family, as av_freep runs
        // on it; a literal as default would break that.
        char *str = av_strdup(arg);
        if (!str)
            return AVERROR(ENOMEM);
        av_freep(dst);
        *(char **)dst = str;
    }
    else if (po->flags & OPT_BOOL || po->flags & OPT_INT)
    {
        *(int *)dst = (int)parse_number_or_die(ctx, opt, arg, OPT_INT64, INT_MIN, INT_MAX);
    }
    else if (po->flags & OPT_INT64)
    {
        *(int64_t *)dst = (int64_t)parse_number_or_die(ctx, opt, arg, OPT_INT64, (double)INT64_MIN,
                                                       (double)INT64_MAX);
    }
    else if (po->flags & OPT_TIME)
    {
        *(int64_t *)dst = parse_time_or_die(ctx, opt, arg, 1);
    }
    else if (po->flags & OPT_FLOAT)
    {
        *(float *)dst = (float)parse_number_or_die(ctx, opt, arg, OPT_FLOAT, -INFINITY, INFINITY);
    }
    else if (po->flags & OPT_DOUBLE)
    {
        *(double *)dst = parse_number_or_die(ctx, opt, arg, OPT_DOUBLE, -INFINITY, INFINITY);
    }
    else if (po->func_arg)
    {
        int ret = po->func_arg(ctx, optctx, opt, arg);
        if (ret < 0)
        {
            av_log(nullptr, AV_LOG_ERROR, "Failed to set value '%s' for option '%s': %s\n",
                   arg ? arg : "", opt, av_err2str(ret));
            return ret;
        }
    }
    // An option flagged this way ends the run with status 0 as soon as it has been applied; later
    // options are not reached.
    if (po->flags & OPT_EXIT)
        end_run(ctx, 0);
    return 0;
}

// Applies a single option directly, without groups. Returns 1 when arg was used, so that the
// caller can step over it, 0 when it was not and a negative error otherwise. A switch ignores the
// given arg and gets 1, or 0 in its "no" form. A name that is not in the table goes to the entry
// called "default" if there is one.
int parse_option(TranscodeContext *ctx, void *optctx, const char *opt, const char *arg,
                 const OptionDef *options)
{
    const OptionDef *po = find_option(options, opt);
    if (!po->name && opt[0] == 'n' && opt[1] == 'o')
    {
        // handle 'no' bool option
        po = find_option(options, opt + 2);
        if ((po->name && (po->flags & OPT_BOOL)))
            arg = "0";
    }
    else if (po->flags & OPT_BOOL)
    {
        arg = "1";
    }
    if (!po->name)
        po = find_option(options, "default");
    if (!po->name)
    {
        av_log(nullptr, AV_LOG_ERROR, "Unrecognized option '%s'\n", opt);
        return AVERROR(EINVAL);
    }
    if (po->flags & OPT_NEEDS_ARG && !arg)
    {
        av_log(nullptr, AV_LOG_ERROR, "Missing argument for option '%s'\n", opt);
        return AVERROR(EINVAL);
    }
    int ret = write_option(ctx, optctx, po, opt, arg);
    if (ret < 0)
        return ret;
    return !!(po->flags & OPT_NEEDS_ARG);
}

// Applies a group's options in command line order. For a plain field the last use wins, while
// options with a specifier gather one entry per use. An error stops the loop, and what was set
// before it stays set.
int parse_optgroup(TranscodeContext *ctx, void *optctx, OptionGroup *g)
{
    av_log(nullptr, AV_LOG_DEBUG, "Parsing a group of options: %s %s.\n", g->group_def->name,
           g->arg);
    for (int i = 0; i < g->nb_opts; i++)
    {
        GroupOption *o = &g->opts[i];
        // A group kind with flags accepts only options that share one of them, which keeps input
        // options off output files. The global group has flags 0 and skips the test.
        if (g->group_def->flags && !(g->group_def->flags & o->opt->flags))
        {
            av_log(nullptr, AV_LOG_ERROR,
                   "Option %s (%s) cannot be applied to %s %s -- you are trying to apply an input "
                   "option to an output file or vice versa. Move this option before the file it "
                   "belongs to.\n",
                   o->key, o->opt->help, g->group_def->name, g->arg);
            return AVERROR(EINVAL);
        }
        av_log(nullptr, AV_LOG_DEBUG, "Applying option %s (%s) with argument %s.\n", o->key,
               o->opt->help, o->val ? o->val : "");
        int ret = write_option(ctx, optctx, o->opt, o->key, o->val);
        if (ret < 0)
            return ret;
    }
    av_log(nullptr, AV_LOG_DEBUG, "Successfully parsed a group of options.\n");
    return 0;
}

// Finds where an option stands in argv before the real split. Returns its index, or 0 for absent,
// which is unambiguous because the search starts behind the program name at argv[0].
int locate_option(int argc, char **argv, const OptionDef *options, const char *optname)
{
    for (int i = 1; i < argc; i++)
    {
        const char *cur_opt = argv[i];
        if (*cur_opt++ != '-')
            continue;
        const OptionDef *po = find_option(options, cur_opt);
        if (!po->name && cur_opt[0] == 'n' && cur_opt[1] == 'o')
            po = find_option(options, cur_opt + 2);
        if ((!po->name && !strcmp(cur_opt, optname)) || (po->name && !strcmp(optname, po->name)))
            return i;
        // Steps over the argument so that a value is not mistaken for an option. Unknown names are
        // assumed to have one: with "-x -v quiet" and x unknown, the "-v" is skipped and not
        // found.
        if (!po->name || po->flags & OPT_NEEDS_ARG)
            i++;
    }
    return 0;
}

// Writes one argument for the report's command line. Words made only of letters, digits and a few
// signs are printed as they are; others are quoted and escaped, so a"b becomes "a\"b" and the byte
// 0xC3 becomes \xc3. The unsigned pointer keeps bytes above 127 from being taken as negative
// values.
void dump_argument(FILE *f, const char *a)
{
    const unsigned char *p;
    for (p = (const unsigned char *)a; *p; p++)
        if (!((*p >= '+' && *p <= ':') || (*p >= '@' && *p <= 'Z') || *p == '_' ||
              (*p >= 'a' && *p <= 'z')))
            break;
    if (!*p)
    {
        fputs(a, f);
        return;
    }
    fputc('"', f);
    for (p = (const unsigned char *)a; *p; p++)
    {
        if (*p == '\\' || *p == '"' || *p == '$' || *p == '`')
            fprintf(f, "\\%c", *p);
        else if (*p < ' ' || *p > '~')
            fprintf(f, "\\x%02x", *p);
        else
            fputc(*p, f);
    }
    fputc('"', f);
}

// Stops the process when a per-file option is marked neither input nor output; parse_optgroup
// needs these marks to tell which groups may take it.
static void check_options(const OptionDef *po)
{
    while (po->name)
    {
        if (po->flags & OPT_PERFILE)
            av_assert0(po->flags & (OPT_INPUT | OPT_OUTPUT));
        po++;
    }
}

// Handles the log level, the report and the banner switch by scanning argv itself, so they can
// take effect before split_commandline logs anything. "loglevel" is looked up first and "v" only
// when it is absent.
void parse_loglevel(TranscodeContext *ctx, int argc, char **argv, const OptionDef *options)
{
    int idx = locate_option(argc, argv, options, "loglevel");
    const char *env;

    check_options(options);

    if (!idx)
        idx = locate_option(argc, argv, options, "v");
    if (idx && idx + 1 < argc && argv[idx + 1])
        opt_loglevel(ctx, nullptr, "loglevel", argv[idx + 1]);
    idx = locate_option(argc, argv, options, "report");
    // Either the environment variable or the option opens the report. env is null when only the
    // option is given, and init_report then uses its defaults. If the file cannot be opened, the
    // run goes on without a report.
    if ((env = getenv("FFREPORT")) || idx)
    {
        init_report(ctx, env);
        if (ctx->report_file)
        {
            fprintf(ctx->report_file, "Command line:\n");
            for (int i = 0; i < argc; i++)
            {
                dump_argument(ctx->report_file, argv[i]);
                fputc(i < argc - 1 ? ' ' : '\n', ctx->report_file);
            }
            fflush(ctx->report_file);
        }
    }
    idx = locate_option(argc, argv, options, "hide_banner");
    if (idx)
        ctx->hide_banner = 1;
}

// ---- library options ----------------------------------------------------------
static const AVOption *opt_find(void *obj, const char *name, const char *unit, int opt_flags,
                                int search_flags)
{
    const AVOption *o = av_opt_find(obj, name, unit, opt_flags, search_flags);
    if (o && !o->flags)
        return nullptr;
    return o;
}

// Used only inside opt_default, since it reads its local o and arg. For a flags option a value
// starting with + or - is appended to the one already stored: "+a" followed by "+b" gives "+a+b".
// Any other value replaces it. o must be the option found last.
#define FLAGS                                                                                      \
    (o->type == AV_OPT_TYPE_FLAGS && (arg[0] == '-' || arg[0] == '+')) ? AV_DICT_APPEND : 0
// Checks a library option against the option classes of the libraries and stores it as text in the
// matching dictionary of ctx. Codec and format dictionaries can both receive it; the scaler and
// the resampler are asked only when neither did. Returns AVERROR_OPTION_NOT_FOUND when no class
// knows the name.
int opt_default(TranscodeContext *ctx, void *, const char *opt, const char *arg)
{
    const AVOption *o;
    int consumed = 0;
    char opt_stripped[128];
    const char *p;
    const AVClass *cc = avcodec_get_class(), *fc = avformat_get_class();
    const AVClass *sc = sws_get_class(), *swr_class = swr_get_class();
    const AVClass *hc = hvcEncoderClass();

    // Raises the log level at once; the name is still looked up as an ordinary option afterwards.
    if (!strcmp(opt, "debug") || !strcmp(opt, "fdebug"))
        av_log_set_level(AV_LOG_DEBUG);

    if (!(p = strchr(opt, ':')))
        p = opt + strlen(opt);
    // Cuts the specifier off for the lookup. For "b:v" the colon is at offset 1, so the size is 2:
    // one character and the terminator.
    av_strlcpy(opt_stripped, opt, FFMIN(sizeof(opt_stripped), (size_t)(p - opt + 1)));

    // The classes are searched without a real object, hence the address of the class pointer and
    // AV_OPT_SEARCH_FAKE_OBJ. The second try drops a leading v, a or s, so "ab" is looked up as
    // "b"; the third asks the class of the Hvc encoder.
    if ((o = opt_find(&cc, opt_stripped, nullptr, 0,
                      AV_OPT_SEARCH_CHILDREN | AV_OPT_SEARCH_FAKE_OBJ)) ||
        ((opt[0] == 'v' || opt[0] == 'a' || opt[0] == 's') &&
         (o = opt_find(&cc, opt + 1, nullptr, 0, AV_OPT_SEARCH_FAKE_OBJ))) ||
        (o = opt_find(&hc, opt_stripped, nullptr, 0, AV_OPT_SEARCH_FAKE_OBJ)))
    {
        // The key is the full name with its specifier, not the stripped one, so the stream it was
        // meant for is not lost.
        av_dict_set(&ctx->codec_opts, opt, arg, FLAGS);
        consumed = 1;
    }
    if ((o = opt_find(&fc, opt, nullptr, 0, AV_OPT_SEARCH_CHILDREN | AV_OPT_SEARCH_FAKE_OBJ)))
    {
        av_dict_set(&ctx->format_opts, opt, arg, FLAGS);
        if (consumed)
            av_log(nullptr, AV_LOG_VERBOSE, "Routing option %s to both codec and muxer layer\n",
                   opt);
        consumed = 1;
    }
    if (!consumed &&
        (o = opt_find(&sc, opt, nullptr, 0, AV_OPT_SEARCH_CHILDREN | AV_OPT_SEARCH_FAKE_OBJ)))
    {
        // The value is tried on a temporary context, so a bad one is reported here and never
        // reaches the dictionary.
        struct SwsContext *sws = sws_alloc_context();
        int ret = av_opt_set(sws, opt, arg, 0);
        sws_freeContext(sws);
        if (!strcmp(opt, "srcw") || !strcmp(opt, "srch") || !strcmp(opt, "dstw") ||
            !strcmp(opt, "dsth") || !strcmp(opt, "src_format") || !strcmp(opt, "dst_format"))
        {
            av_log(nullptr, AV_LOG_ERROR,
                   "Directly using swscale dimensions/format options is not supported, please use "
                   "the -s or -pix_fmt options\n");
            return AVERROR(EINVAL);
        }
        if (ret < 0)
        {
            av_log(nullptr, AV_LOG_ERROR, "Error setting option %s.\n", opt);
            return ret;
        }
        av_dict_set(&ctx->sws_dict, opt, arg, FLAGS);
        consumed = 1;
    }
    if (!consumed && (o = opt_find(&swr_class, opt, nullptr, 0,
                                   AV_OPT_SEARCH_CHILDREN | AV_OPT_SEARCH_FAKE_OBJ)))
    {
        // Same trial as for the scaler: only a value the resampler accepts is stored.
        struct SwrContext *swr = swr_alloc();
        int ret = av_opt_set(swr, opt, arg, 0);
        swr_free(&swr);
        if (ret < 0)
        {
            av_log(nullptr, AV_LOG_ERROR, "Error setting option %s.\n", opt);
            return ret;
        }
        av_dict_set(&ctx->swr_opts, opt, arg, FLAGS);
        consumed = 1;
    }
    // libavresample is gone: its options have no class to match any more
    if (consumed)
        return 0;
    return AVERROR_OPTION_NOT_FOUND;
}

// ---- logging -----------------------------------------------------------------
int opt_loglevel(TranscodeContext *ctx, void *, const char *, const char *arg)
{
    static const struct
    {
        const char *name;
        int level;
    } log_levels[] = {
        {"quiet", AV_LOG_QUIET},     {"panic", AV_LOG_PANIC},     {"fatal", AV_LOG_FATAL},
        {"error", AV_LOG_ERROR},     {"warning", AV_LOG_WARNING}, {"info", AV_LOG_INFO},
        {"verbose", AV_LOG_VERBOSE}, {"debug", AV_LOG_DEBUG},     {"trace", AV_LOG_TRACE},
    };
    const char *token;
    char *tail;
    int flags = av_log_get_flags();
    int level = av_log_get_level();
    int cmd, i = 0;

    av_assert0(arg);
    while (*arg)
    {
        token = arg;
        if (*token == '+' || *token == '-')
            cmd = *token++;
        else
            cmd = 0;
        if (!i && !cmd)
            flags = 0; // missing relative prefix, build absolute value
        if (!strncmp(token, "repeat", 6))
        {
            if (cmd == '-')
                flags |= AV_LOG_SKIP_REPEATED;
            else
                flags &= ~AV_LOG_SKIP_REPEATED;
            arg = token + 6;
        }
        else if (!strncmp(token, "level", 5))
        {
            if (cmd == '-')
                flags &= ~AV_LOG_PRINT_LEVEL;
            else
                flags |= AV_LOG_PRINT_LEVEL;
            arg = token + 5;
        }
        else
        {
            break;
        }
        i++;
    }
    if (!*arg)
        goto end;
    else if (*arg == '+')
        arg++;
    else if (!i)
        flags = av_log_get_flags(); // level value without prefix, reset flags

    for (const auto &l : log_levels)
    {
        if (!strcmp(l.name, arg))
        {
            level = l.level;
            goto end;
        }
    }
    // Only a leading + was skipped above, so a minus sign is still there and "-8" is read as a
    // negative level.
    level = (int)strtol(arg, &tail, 10);
    if (*tail)
    {
        av_log(nullptr, AV_LOG_FATAL, "Invalid loglevel \"%s\". Possible levels are numbers or:\n",
               arg);
        for (const auto &l : log_levels)
            av_log(nullptr, AV_LOG_FATAL, "\"%s\"\n", l.name);
        end_run(ctx, 1);
    }
end:
    av_log_set_flags(flags);
    av_log_set_level(level);
    return 0;
}

// The report of the run on this thread.
struct ReportTarget
{
    FILE *file;
    int level;
};
// Null means no report on this thread. It is set only on the thread that calls init_report, so
// messages logged from other threads do not reach that file.
static thread_local ReportTarget *tls_report = nullptr;
static thread_local ReportTarget tls_report_storage;

// Passes each message to the default output and copies it to this thread's report. The file has
// its own level, so it can hold more detail than the console. A line is cut at 1023 characters.
static void log_callback_report(void *ptr, int level, const char *fmt, va_list vl)
{
    va_list vl2;
    char line[1024];
    static int print_prefix = 1; // shared line state of the libraries' formatter

    // The default callback uses up vl, so the second formatting needs its own copy.
    va_copy(vl2, vl);
    av_log_default_callback(ptr, level, fmt, vl);
    av_log_format_line(ptr, level, fmt, vl2, line, sizeof(line), &print_prefix);
    va_end(vl2);
    ReportTarget *t = tls_report;
    if (t && t->file && level <= t->level)
    {
        fputs(line, t->file);
        // Flushed after each message, so the file is up to date even if the process ends abruptly.
        fflush(t->file);
    }
}

// Discards every message.
void log_callback_null(void *, int, const char *, va_list)
{}

// Prints to stdout without prefix or level filter.
void log_callback_help(void *, int, const char *fmt, va_list vl)
{
    vfprintf(stdout, fmt, vl);
}

// Expands %p to the program name, %t to the local time and %% to one percent sign. Other letters
// after % are dropped and a final lone % ends the name: "a%%b%x" becomes "a%b". tm_year counts
// from 1900 and tm_mon from 0, hence the additions.
static void expand_filename_template(AVBPrint *bp, const char *tmpl, struct tm *tm)
{
    int c;
    while ((c = *(tmpl++)))
    {
        if (c == '%')
        {
            if (!(c = *(tmpl++)))
                break;
            switch (c)
            {
            case 'p':
                av_bprintf(bp, "%s", "ffmpeg");
                break;
            case 't':
                av_bprintf(bp, "%04d%02d%02d-%02d%02d%02d", tm->tm_year + 1900, tm->tm_mon + 1,
                           tm->tm_mday, tm->tm_hour, tm->tm_min, tm->tm_sec);
                break;
            case '%':
                av_bprint_chars(bp, c, 1);
                break;
            }
        }
        else
        {
            av_bprint_chars(bp, c, 1);
        }
    }
}

// Opens the report file and connects it to the log of this thread. env holds pairs such as
// "file=run.log:level=48"; null or no "file" key gives the default name. An already open report is
// kept, so a later opt_report has no effect after parse_loglevel opened one.
int init_report(TranscodeContext *ctx, const char *env)
{
    char *filename_template = nullptr;
    char *key, *val;
    int ret, count = 0;
    int prog_loglevel, envlevel = 0;
    time_t now;
    struct tm tm;
    AVBPrint filename;

    if (ctx->report_file) // already opened
        return 0;
    time(&now);
    localtime_r(&now, &tm);

    while (env && *env)
    {
        if ((ret = av_opt_get_key_value(&env, "=", ":", 0, &key, &val)) < 0)
        {
            if (count)
                av_log(nullptr, AV_LOG_ERROR, "Failed to parse FFREPORT environment variable: %s\n",
                       [&] {
                           static thread_local char b[AV_ERROR_MAX_STRING_SIZE];
                           return av_make_error_string(b, sizeof(b), ret);
                       }());
            break;
        }
        // Steps over the colon between two pairs.
        if (*env)
            env++;
        count++;
        if (!strcmp(key, "file"))
        {
            // A repeated "file" replaces the earlier one. Setting val to null hands the string
            // over, so that the av_free at the end of the loop does not release it.
            av_free(filename_template);
            filename_template = val;
            val = nullptr;
        }
        else if (!strcmp(key, "level"))
        {
            char *tail;
            ctx->report_file_level = (int)strtol(val, &tail, 10);
            if (*tail)
            {
                // Everything is freed first, because end_run does not come back here.
                av_free(key);
                av_free(val);
                av_free(filename_template);
                av_log(nullptr, AV_LOG_FATAL, "Invalid report file level\n");
                end_run(ctx, 1);
            }
            envlevel = 1;
        }
        else
        {
            av_log(nullptr, AV_LOG_ERROR, "Unknown key '%s' in FFREPORT\n", key);
        }
        av_free(val);
        av_free(key);
    }
    (void)envlevel;
    (void)prog_loglevel;

    // With this size the name must fit the buffer inside the AVBPrint; a longer one counts as
    // incomplete and no report is opened.
    av_bprint_init(&filename, 0, AV_BPRINT_SIZE_AUTOMATIC);
    expand_filename_template(&filename, filename_template ? filename_template : "%p-%t.log", &tm);
    av_free(filename_template);
    if (!av_bprint_is_complete(&filename))
    {
        av_log(nullptr, AV_LOG_ERROR, "Out of memory building report file name\n");
        return AVERROR(ENOMEM);
    }

    ctx->report_file = fopen(filename.str, "w");
    if (!ctx->report_file)
    {
        // Saved at once, since logging may change errno before it is returned.
        int err = errno;
        av_log(nullptr, AV_LOG_ERROR, "Failed to open report \"%s\": %s\n", filename.str,
               strerror(err));
        av_bprint_finalize(&filename, nullptr);
        return AVERROR(err);
    }
    // The target is filled before the callback is installed, so the start message below is already
    // written to the file. The level is copied here; later changes to ctx do not reach it.
    tls_report_storage.file = ctx->report_file;
    tls_report_storage.level = ctx->report_file_level;
    tls_report = &tls_report_storage;
    av_log_set_callback(log_callback_report);
    av_log(nullptr, AV_LOG_INFO,
           "%s started on %04d-%02d-%02d at %02d:%02d:%02d\n"
           "Report written to \"%s\"\n",
           "ffmpeg", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec,
           filename.str);
    av_bprint_finalize(&filename, nullptr);
    return 0;
}

// Does nothing without an open report. It must run on the thread that opened it, as only there can
// tls_report be cleared. That comes before fclose, so no message goes to a closed file. The
// callback stays installed and then only passes messages on.
void close_report(TranscodeContext *ctx)
{
    if (!ctx->report_file)
        return;
    if (tls_report && tls_report->file == ctx->report_file)
        tls_report = nullptr;
    fclose(ctx->report_file);
    ctx->report_file = nullptr;
}

// Passes no settings, so the default name and the level already in ctx apply.
int opt_report(TranscodeContext *ctx, void *, const char *, const char *)
{
    return init_report(ctx, nullptr);
}

// Sets the largest single block, in bytes, that the libraries' allocator may hand out. The limit
// holds for the whole process, not just for this run.
int opt_max_alloc(TranscodeContext *ctx, void *, const char *, const char *arg)
{
    char *tail;
    size_t max = strtol(arg, &tail, 10);
    if (*tail)
    {
        av_log(nullptr, AV_LOG_FATAL, "Invalid max_alloc \"%s\".\n", arg);
        end_run(ctx, 1);
    }
    av_max_alloc(max);
    return 0;
}

// Starts from the detected CPU flags, so the argument can add or remove single features. The
// result is forced for the whole process.
int opt_cpuflags(TranscodeContext *, void *, const char *, const char *arg)
{
    unsigned flags = av_get_cpu_flags();
    int ret = av_parse_cpu_caps(&flags, arg);
    if (ret < 0)
        return ret;
    av_force_cpu_flags(flags);
    return 0;
}

// Returns success after the warning, so a command line with this option still runs.
int opt_timelimit(TranscodeContext *, void *, const char *opt, const char *)
{
    av_log(nullptr, AV_LOG_WARNING, "-%s not implemented on this OS\n", opt);
    return 0;
}
